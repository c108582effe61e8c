#!/usr/bin/env bash
# On a real folder that does not tell letter case apart (a loop-mounted FAT
# image), no source is written over by a result whose name differs from it
# in case only. Skipped (77) where such a mount cannot be made: not root, no
# mkfs.vfat, no FAT driver.
#
#   case_blind_mount_test.sh LINTAVO-CLI
set -euo pipefail
cli=$1
[ "$(id -u)" -eq 0 ] && command -v mkfs.vfat >/dev/null || exit 77
work=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$work/mnt" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
truncate -s 16M "$work/fat.img"
mkfs.vfat "$work/fat.img" >/dev/null
mkdir "$work/mnt"
mount -o loop "$work/fat.img" "$work/mnt" 2>/dev/null || exit 77
mounted=yes
cd "$work/mnt"
mkdir d1 d2 out
printf 'Apple berry. Cherry pie.\n' > a.txt
printf 'Upper case source.\n' > A_SUMMARIZED.txt
printf 'First notes.\n' > d1/Notes.txt
printf 'Second notes.\n' > d2/notes.txt
"$cli" -q a.txt A_SUMMARIZED.txt
"$cli" -q -o out d1/Notes.txt d2/notes.txt
status=0
grep -q 'Upper case source.' A_SUMMARIZED.txt || { echo "a source was written over"; status=1; }
[ "$(ls out | wc -l)" -eq 2 ] || { echo "two results share one name: $(ls out)"; status=1; }
if ls -a . out | grep -q '^\.lintavo-'; then echo "a probe or temporary file is left"; status=1; fi
exit $status
