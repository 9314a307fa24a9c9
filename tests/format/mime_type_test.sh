#!/bin/sh
# The shared-mime-info entry data/bmp2cbm-mime.xml, in a MIME database of its
# own beside the system's types: every valid test vector is image/x-cbm by its
# bytes alone (under another name than *.cbm), and the text vectors are not.
# Usage: mime_type_test.sh UPDATE_MIME_DATABASE GIO SOURCE_DIR WORK_DIR
set -u
update=$1
gio=$2
source_dir=$3
work=$4
vectors=$source_dir/docs/vectors
rm -rf "$work"
mkdir -p "$work/mime/packages" "$work/files" "$work/home" || exit 1
cp "$source_dir/data/bmp2cbm-mime.xml" "$work/mime/packages/" || exit 1
[ -f /usr/share/mime/packages/freedesktop.org.xml ] && cp /usr/share/mime/packages/freedesktop.org.xml "$work/mime/packages/"
"$update" "$work/mime" || exit 1
failures=0
type_of() {
    XDG_DATA_DIRS=$work XDG_DATA_HOME=$work/home "$gio" info -a standard::content-type "$1" 2>/dev/null |
        sed -n 's/.*standard::content-type: //p'
}
tab=$(printf '\t')
while IFS="$tab" read -r name file result status named note; do
    case $name in '#'*|'') continue ;; esac
    cp "$vectors/$file" "$work/files/$name.bin"
    type=$(type_of "$work/files/$name.bin")
    if [ "$result" = ok ] && [ "$type" != image/x-cbm ]; then
        echo "FAIL: $name: $type"; failures=$((failures + 1))
    fi
    case $name in *text*)
        if [ "$type" = image/x-cbm ]; then echo "FAIL: $name is image/x-cbm"; failures=$((failures + 1)); fi ;;
    esac
done < "$vectors/vectors.tsv"
printf 'x' > "$work/files/named.cbm"
type=$(type_of "$work/files/named.cbm")
[ "$type" = image/x-cbm ] || { echo "FAIL: *.cbm gives $type"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || exit 1
echo "the MIME type names every valid vector and no text"
