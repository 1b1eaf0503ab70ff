#!/usr/bin/python3
"""Do the views tavrin-cli exports keep the alignment --auto found?

Distorts the first view of a real rectified pair by known amounts (OpenCV's
own perspective warp, not Tavrin's), has `tavrin-cli --auto --export sbs`
write the aligned views side by side as PNG, and measures the vertical
disparity left between the two exported views with SIFT matches (the
aligner matches ORB features; this measure shares nothing with it). The
untouched pair, measured the same way, is the floor.

    bench/export_residual.py [tavrin-cli] [data folder]

Needs python3-opencv. Prints one row a case: 95th percentile and mean of
|vertical disparity| in pixels, and the matches it rests on.
"""
import math
import os
import subprocess
import sys
import tempfile

import cv2
import numpy as np

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CLI = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/cli/tavrin-cli")
DATA = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/doc/opencv-doc/examples/data"

# name: (zoom %, keystone top-wider %, turn degrees, dx, dy)
CASES = [
    ("untouched", (0.0, 0.0, 0.0, 0, 0)),
    ("zoom 1.2%", (1.2, 0.0, 0.0, 0, 0)),
    ("turn 0.8 deg, up 9 px", (0.0, 0.0, 0.8, 0, -9)),
    ("keystone 1%", (0.0, 1.0, 0.0, 0, 0)),
    ("zoom 0.8%, turn -0.5 deg, keystone 0.6%, offset 6,5", (0.8, 0.6, -0.5, 6, 5)),
]


def distortion(width, height, zoom, keystone, turn, dx, dy):
    """A homography about the centre: zoom, then the top edge widened by
    `keystone` percent of the bottom, then a turn, then an offset."""
    cx, cy = width / 2.0, height / 2.0
    centre = np.array([[1, 0, -cx], [0, 1, -cy], [0, 0, 1]], float)
    back = np.array([[1, 0, cx + dx], [0, 1, cy + dy], [0, 0, 1]], float)
    s = 1 + zoom / 100.0
    scale = np.diag([s, s, 1.0])
    # Rows at -h/2 get a factor (1 + k/2), rows at +h/2 (1 - k/2): a
    # projective term in y with the same effect at the edges.
    k = keystone / 100.0
    persp = np.array([[1, 0, 0], [0, 1, 0], [0, k / height, 1]], float)
    persp = np.linalg.inv(persp)
    a = math.radians(turn)
    rot = np.array([[math.cos(a), -math.sin(a), 0], [math.sin(a), math.cos(a), 0], [0, 0, 1]])
    return back @ rot @ persp @ scale @ centre


def vertical_disparity(left, right):
    sift = cv2.SIFT_create(4000)
    gl = cv2.cvtColor(left, cv2.COLOR_BGR2GRAY)
    gr = cv2.cvtColor(right, cv2.COLOR_BGR2GRAY)
    kl, dl = sift.detectAndCompute(gl, None)
    kr, dr = sift.detectAndCompute(gr, None)
    pairs = cv2.BFMatcher(cv2.NORM_L2).knnMatch(dl, dr, k=2)
    dys = []
    for m in pairs:
        if len(m) < 2 or m[0].distance > 0.7 * m[1].distance:
            continue
        pl, pr = kl[m[0].queryIdx].pt, kr[m[0].trainIdx].pt
        dy = pr[1] - pl[1]
        # A loose gate: a rectified pair's matches lie within a few rows;
        # anything further is a false match, not residual.
        if abs(dy) < 12:
            dys.append(abs(dy))
    dys = np.array(dys)
    return np.percentile(dys, 95), dys.mean(), len(dys)


def main():
    left = cv2.imread(os.path.join(DATA, "aloeL.jpg"))
    right = cv2.imread(os.path.join(DATA, "aloeR.jpg"))
    h, w = left.shape[:2]
    p95, mean, n = vertical_disparity(left, right)
    print(f"pair aloe {w}x{h}; input untouched: p95 {p95:.2f} px, mean {mean:.2f} px ({n} matches)")
    print(f"{'case':55s} {'p95 px':>7s} {'mean px':>8s} {'matches':>8s}  --auto line")
    with tempfile.TemporaryDirectory() as work:
        r = os.path.join(work, "R.png")
        cv2.imwrite(r, right)
        for name, (zoom, keystone, turn, dx, dy) in CASES:
            H = distortion(w, h, zoom, keystone, turn, dx, dy)
            first = cv2.warpPerspective(left, H, (w, h), flags=cv2.INTER_LANCZOS4,
                                        borderMode=cv2.BORDER_REFLECT)
            l = os.path.join(work, "L.png")
            out = os.path.join(work, "sbs.png")
            cv2.imwrite(l, first)
            run = subprocess.run([CLI, "--auto", "--export", "sbs", l, r, out],
                                 capture_output=True, text=True)
            line = (run.stdout + run.stderr).strip().splitlines()
            if run.returncode != 0:
                print(f"{name:55s} refused: {line[-1] if line else run.returncode}")
                continue
            sbs = cv2.imread(out)
            half = sbs.shape[1] // 2
            p95, mean, n = vertical_disparity(sbs[:, :half], sbs[:, half:])
            print(f"{name:55s} {p95:7.2f} {mean:8.2f} {n:8d}  {line[0] if line else ''}")


main()
