exec "" --auto first.jpg second.jpg out-f.jpg
