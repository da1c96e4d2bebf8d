#!/usr/bin/env python3
"""How the data of this example were made (kept for reference; the example does not run it).

Thirty pupils in three classes; a binary attribute "sport" (plays in a club). Network A,
friendship: a tie is more likely inside a class and between two sporty pupils. Network B,
help with homework: rarer, far more likely between friends and inside a class. Fixed seed,
so running it again writes the same files. The undirected goodness-of-fit example has
copies of them.
"""
import math
import random

rng = random.Random(20261223)
n = 30
group = [1 + (i * 3) // n for i in range(n)]
sport = [1 if rng.random() < 0.4 else 0 for _ in range(n)]


def logistic(x):
    return 1.0 / (1.0 + math.exp(-x))


A = [[0] * n for _ in range(n)]
B = [[0] * n for _ in range(n)]
for i in range(n):
    for j in range(i + 1, n):
        same = group[i] == group[j]
        a = rng.random() < logistic(-3.0 + 1.9 * same + 0.5 * (sport[i] + sport[j]))
        b = rng.random() < logistic(-3.6 + 2.6 * a + 0.8 * same)
        A[i][j] = A[j][i] = int(a)
        B[i][j] = B[j][i] = int(b)


def write_matrix(path, m):
    with open(path, "w") as f:
        for row in m:
            f.write(" ".join(str(x) for x in row) + "\n")


write_matrix("networkA.txt", A)
write_matrix("networkB.txt", B)
with open("binary.txt", "w") as f:
    f.write("sport\n" + "".join(f"{x}\n" for x in sport))
with open("categorical.txt", "w") as f:
    f.write("class\n" + "".join(f"{x}\n" for x in group))
