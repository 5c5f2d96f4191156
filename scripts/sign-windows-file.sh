#!/bin/sh
# Signs one Windows program in place with osslsigncode (Authenticode, SHA-256):
#   scripts/sign-windows-file.sh [--timestamp URL] CERTIFICATE PASSWORD_FILE FILE
# CERTIFICATE is a PKCS#12 file and PASSWORD_FILE the file holding its password, which
# osslsigncode reads itself, so that the password is on no command line and in no log. URL is an
# RFC 3161 time-stamp server; without one the signature holds only while the certificate is
# valid. The build calls this for Meniscus.scr, and makensis for Uninstall.exe and
# MeniscusSetup.exe.
set -eu
timestamp=
if [ "${1:-}" = --timestamp ]; then
  timestamp=$2
  shift 2
fi
[ $# -eq 3 ] || { echo "usage: $0 [--timestamp URL] CERTIFICATE PASSWORD_FILE FILE" >&2; exit 2; }
file=$3
signed="$file.signed"
set -- -pkcs12 "$1" -readpass "$2" -h sha256 -n Meniscus
[ -z "$timestamp" ] || set -- "$@" -ts "$timestamp"
rm -f "$signed"
if ! osslsigncode sign "$@" -in "$file" -out "$signed" >/dev/null; then
  rm -f "$signed"
  echo "sign-windows-file: could not sign $file" >&2
  exit 1
fi
mv -f "$signed" "$file"
