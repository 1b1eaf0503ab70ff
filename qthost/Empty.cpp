// Keeps the host library non-empty before the window lands.
