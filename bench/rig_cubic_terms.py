#!/usr/bin/python3
"""Would a non-linear vertical term help the twin-rig pairs?

For each left/rightNN pair of Debian's opencv-doc examples, matches AKAZE
features (ratio test, kept within 12 px of the median vertical disparity,
as align_accuracy_bench measures the frame) and fits a model of the vertical
disparity straight to those matches: the projective model one warp of the
first picture can give, and the same with cubic terms in x and y (what a
radial lens term adds), and prints the 95th percentile each leaves: what
the cubic terms would add over the projective ones, on the same matches.

    bench/rig_cubic_terms.py [data folder]

Needs python3-opencv and numpy.
"""
import sys

import cv2
import numpy as np

DATA = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/doc/opencv-doc/examples/data"
PAIRS = ["01", "02", "03", "04", "05", "06", "07", "08", "09", "11", "12", "13", "14"]


def matches(a, b):
    akaze = cv2.AKAZE_create(threshold=0.0005)
    ka, da = akaze.detectAndCompute(a, None)
    kb, db = akaze.detectAndCompute(b, None)
    p, q = [], []
    for k in cv2.BFMatcher(cv2.NORM_HAMMING).knnMatch(da, db, k=2):
        if len(k) == 2 and k[0].distance < 0.8 * k[1].distance:
            p.append(ka[k[0].queryIdx].pt)
            q.append(kb[k[0].trainIdx].pt)
    p, q = np.array(p), np.array(q)
    dy = q[:, 1] - p[:, 1]
    keep = np.abs(dy - np.median(dy)) < 12
    return p[keep], q[keep]


def p95_left(basis, dy):
    """p95 left by least squares refitted on its best 90% (robust to the
    few wrong matches the gate lets in)."""
    use = np.ones(len(dy), bool)
    for _ in range(8):
        coef, *_ = np.linalg.lstsq(basis[use], dy[use], rcond=None)
        left = np.abs(dy - basis @ coef)
        use = left <= np.percentile(left, 90)
    return np.percentile(left, 95)


def main():
    print("pair matches  projective  +cubic   (p95 px over the frame)")
    for n in PAIRS:
        a = cv2.imread(f"{DATA}/left{n}.jpg", cv2.IMREAD_GRAYSCALE)
        b = cv2.imread(f"{DATA}/right{n}.jpg", cv2.IMREAD_GRAYSCALE)
        if a is None or b is None:
            continue
        p, q = matches(a, b)
        h, w = a.shape
        x, y = (p[:, 0] - w / 2) / w, (p[:, 1] - h / 2) / w
        dy = q[:, 1] - p[:, 1]
        one = np.ones_like(x)
        projective = np.stack([one, x, y, x * y, y * y], 1)
        cubic = np.stack([one, x, y, x * y, y * y, x * x * y, y ** 3, x * x, x ** 3], 1)
        print(f"{n}   {len(dy):7d} {p95_left(projective, dy):10.2f} {p95_left(cubic, dy):8.2f}")


if __name__ == "__main__":
    main()
