#!/usr/bin/env python3
"""Writes platform/files/upper_table.cpp: the simple upper-case mapping of every UTF-16 code unit,
as Windows upper-cases names to order them. A code unit whose upper case is one code unit of the
Basic Multilingual Plane maps to it; every other one (surrogates too) stays as it is.

Usage: tools/unicode/make-upper-table.py > platform/files/upper_table.cpp
"""
import sys
import unicodedata


def upper_of(unit):
    if 0xD800 <= unit <= 0xDFFF:
        return unit
    upper = chr(unit).upper()
    if len(upper) != 1 or ord(upper) > 0xFFFF:
        return unit
    return ord(upper)


def runs():
    """Runs of code units with one difference to their upper case, every unit or every other one."""
    changed = [(u, upper_of(u) - u) for u in range(0x10000) if upper_of(u) != u]
    out = []
    for unit, delta in changed:
        if out:
            first, last, step, d = out[-1]
            if d == delta and (step == 0 or unit - last == step) and unit - last in (1, 2):
                out[-1] = (first, unit, unit - last, d)
                continue
        out.append((unit, unit, 0, delta))
    return [(first, last, step or 1, d) for first, last, step, d in out]


def main():
    table = runs()
    w = sys.stdout.write
    w("// Made by tools/unicode/make-upper-table.py from Unicode %s; do not edit.\n" % unicodedata.unidata_version)
    w('#include "platform/files/upper_table.h"\n\n#include <algorithm>\n#include <array>\n#include <cstdint>\n\n')
    w("namespace kit {\nnamespace {\n\n")
    w("// first, last, step (1 or 2), difference to the upper case\n")
    w("struct UpperRun {\n    std::uint16_t first, last;\n    std::uint8_t step;\n    std::int32_t delta;\n};\n\n")
    w("// clang-format off\nconstexpr std::array<UpperRun, %d> kRuns{{\n" % len(table))
    for first, last, step, delta in table:
        w("    {0x%04X, 0x%04X, %d, %d},\n" % (first, last, step, delta))
    w("}};\n// clang-format on\n\n}  // namespace\n\n")
    w("char16_t SimpleUpperCase(char16_t unit) {\n")
    w("    const auto it =\n")
    w("        std::upper_bound(kRuns.begin(), kRuns.end(), unit, [](char16_t u, const UpperRun& r) { return u < r.first; });\n")
    w("    if (it == kRuns.begin()) return unit;\n")
    w("    const UpperRun& r = *(it - 1);\n")
    w("    if (unit > r.last || (unit - r.first) % r.step != 0) return unit;\n")
    w("    return static_cast<char16_t>(unit + r.delta);\n")
    w("}\n\n}  // namespace kit\n")


if __name__ == "__main__":
    main()
