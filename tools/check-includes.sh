#!/bin/sh
# Fails when a header of a subsystem includes a header of a higher one. Sources may reach up
# where the design calls upward; a header that does so drags the higher subsystem into every
# includer. The upward includes a header may still make are listed here, in one place.
#
#     tools/check-includes.sh [tree]   (run by `make test`; exits 1 and names each offending line)
#
# The tree is the repository by default (the headers git tracks); any other folder is read whole.
set -eu
cd "${1:-$(dirname "$0")/..}"

# Lowest first.
LAYERS="foundation resources actors fighter skills battle presentation network app ui"

# "<folder of the header> <prefix of the included path>"; "*" stands for any folder.
ALLOWED='
battle presentation/
* app/GameMgr.h
'

headers() {
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files -- '*.h'
    else
        find . -name '*.h' -type f | sed 's|^\./||' | sort
    fi
}

headers | awk -v layers="$LAYERS" -v allowed="$ALLOWED" '
BEGIN {
    n = split(layers, names, " ")
    for (i = 1; i <= n; ++i) rank[names[i]] = i
    pairs = split(allowed, lines, "\n")
    for (i = 1; i <= pairs; ++i) {
        if (split(lines[i], f, " ") == 2) { from[++kept] = f[1]; to[kept] = f[2] }
    }
    bad = 0
}
{
    file = $0
    split(file, parts, "/")
    here = parts[1]
    if (!(here in rank)) next
    line = 0
    while ((getline text < file) > 0) {
        ++line
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
        path = text
        sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", path)
        sub(/".*/, "", path)
        split(path, target, "/")
        there = target[1]
        if (!(there in rank) || rank[there] <= rank[here]) continue
        ok = 0
        for (i = 1; i <= kept; ++i) {
            if ((from[i] == "*" || from[i] == here) && index(path, to[i]) == 1) { ok = 1; break }
        }
        if (!ok) {
            printf "%s:%d: includes %s: %s is below %s\n", file, line, path, here, there
            bad = 1
        }
    }
    close(file)
}
END {
    if (bad) {
        print "Upward includes in headers: forward-declare, move the shared declaration down, or list the pair in tools/check-includes.sh."
        exit 1
    }
}'
