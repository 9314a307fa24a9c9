#!/bin/sh
# file(1) with data/cbm.magic names each test vector as docs/vectors/vectors.tsv
# says (the valid ones among them), with the MIME type image/x-cbm, and names
# none of the project's own text files, nor text lines that start with c.
# Usage: file_magic_test.sh FILE_PROGRAM SOURCE_DIR
set -u
file_program=$1
source_dir=$2
magic=$source_dir/data/cbm.magic
vectors=$source_dir/docs/vectors
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

tab=$(printf '\t')
while IFS="$tab" read -r name file result status named note; do
    case $name in '#'*|'') continue ;; esac
    said=$("$file_program" -b -m "$magic" "$vectors/$file")
    mime=$("$file_program" -b --mime-type -m "$magic" "$vectors/$file")
    case $said in "CBM image data"*) got=cbm ;; *) got=- ;; esac
    [ "$got" = "$named" ] || fail "$file: file says '$said', the manifest '$named'"
    if [ "$named" = cbm ] && [ "$mime" != image/x-cbm ]; then
        fail "$file: MIME type $mime"
    fi
    if [ "$result" = ok ] && [ "$named" != cbm ]; then
        fail "$file: a valid file the magic does not name"
    fi
done < "$vectors/vectors.tsv"

# Beside the system's entries (as when appended to /etc/magic), the entry
# still names every valid vector.
system=/usr/share/misc/magic
if [ -e "$system.mgc" ] || [ -e "$system" ]; then
    while IFS="$tab" read -r name file result status named note; do
        [ "$result" = ok ] || continue
        said=$("$file_program" -b -m "$magic:$system" "$vectors/$file")
        case $said in "CBM image data"*) ;; *) fail "$file: beside $system, file says '$said'" ;; esac
    done < "$vectors/vectors.tsv"
fi

# Text: the sources and documents of the project, and lines that start with c.
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
for line in c cd 'cd /' 'cat /etc/motd' 'c:\autoexec.bat' 'char *p;' 'c = 1' 'cmake -S .' \
            'c	tab' 'c\nc' 'copyright 2027' 'c     spaces'; do
    printf '%s\n' "$line" > "$scratch/line"
    "$file_program" -b -m "$magic" "$scratch/line" | grep -q '^CBM' && fail "the text '$line' is named CBM"
    printf '%s' "$line" > "$scratch/line"
    "$file_program" -b -m "$magic" "$scratch/line" | grep -q '^CBM' && fail "the text '$line' (no line end) is named CBM"
done
named=$(find "$source_dir" -path "$source_dir/build*" -prune -o -path "$source_dir/.git" -prune -o -type f \
            \( -name '*.md' -o -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.txt' -o -name '*.sh' \
               -o -name '*.cmake' -o -name '*.py' -o -name '*.tsv' -o -name '*.xml' -o -name '*.[15]' \) -print0 |
        xargs -0 "$file_program" -m "$magic" | grep -c ': *CBM')
[ "$named" -eq 0 ] || fail "$named text files of the project are named CBM"

[ "$failures" -eq 0 ] || exit 1
echo "file(1) names every vector as the manifest says, and no text"
