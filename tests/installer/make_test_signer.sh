#!/bin/sh
# Makes a throw-away self-signed code-signing certificate for the signing test:
#   make_test_signer.sh FOLDER   writes FOLDER/signer.p12, FOLDER/password and FOLDER/signer.pem
# The password is made here, for this build tree only.
set -eu
mkdir -p "$1"
cd "$1"
umask 077
openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Meniscus test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout signer.key -out signer.pem 2>/dev/null
od -An -N16 -tx1 /dev/urandom | tr -d ' \n' >password
openssl pkcs12 -export -inkey signer.key -in signer.pem -out signer.p12 -passout file:password
rm -f signer.key
