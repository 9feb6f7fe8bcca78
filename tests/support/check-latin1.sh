#!/usr/bin/env bash
# QLatin1String/QLatin1Char read their bytes as Latin-1: Chinese text in one never compares
# equal to the same text in a QString. Fails on any such literal under the given folder.
if grep -rnP 'QLatin1(String|Char|StringView)\(\s*u?"[^"]*[^\x00-\x7F]' "$1"; then
    echo "Non-ASCII text in a Latin-1 literal (use QStringLiteral)." >&2
    exit 1
fi
exit 0
