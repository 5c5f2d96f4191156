#!/bin/sh
# The signed build: Meniscus.scr, MeniscusSetup.exe and the Uninstall.exe it installs each carry
# a signature that osslsigncode verifies against the throw-away signer, and an unsigned build's
# programs carry none.
#   signing_test.sh SIGNED_FOLDER WINE_RUN WORK_FOLDER [UNSIGNED_FILE...]
# SIGNED_FOLDER holds signer.pem and the signed Meniscus.scr and MeniscusSetup.exe. The setup
# program installs into a Wine prefix of this test's own, which ends with it.
set -eu
signed=$1
wine_run=$2
work=$3
shift 3
mkdir -p "$work"
failed=0

verify() {
  if osslsigncode verify -CAfile "$signed/signer.pem" -in "$1" >"$work/verify.log" 2>&1; then
    echo "ok: $2 carries a valid signature"
  else
    echo "FAILED: $2 carries no valid signature:"
    tail -n 5 "$work/verify.log"
    failed=1
  fi
}

verify "$signed/Meniscus.scr" "the signed Meniscus.scr"
verify "$signed/MeniscusSetup.exe" "the signed MeniscusSetup.exe"

export WINEPREFIX="$work/prefix"
rm -rf "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
if "$wine_run" "$signed/MeniscusSetup.exe" /S /SCREENSAVER=no; then
  verify "$WINEPREFIX/drive_c/Program Files/Meniscus/Uninstall.exe" "the installed Uninstall.exe"
else
  echo "FAILED: the signed setup program did not install"
  failed=1
fi

for unsigned in "$@"; do
  if osslsigncode verify -in "$unsigned" >/dev/null 2>&1; then
    echo "FAILED: $unsigned is signed, though the build was given no certificate"
    failed=1
  else
    echo "ok: $(basename "$unsigned") of the build is unsigned"
  fi
done
exit $failed
