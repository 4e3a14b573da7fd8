#!/usr/bin/env python3
"""Copies a page script without its whole-line comments: the source keeps them for its
readers, the site serves what the browser runs. Only lines that hold nothing but a //
comment go; a // after code, or inside a string, stays as it is."""
import sys


def main(source, target):
    with open(source, encoding="utf-8") as f:
        lines = f.readlines()
    kept = [line for line in lines if not line.lstrip().startswith("//")]
    with open(target, "w", encoding="utf-8") as f:
        f.writelines(kept)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
