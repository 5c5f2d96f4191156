#!/bin/sh
# Installs the Debian packages of scripts/packages.txt that are missing, then the clang runtime
# (sanitizers and libFuzzer) of the installed clang's own version, and generates the locales the
# tests run under; nothing already present is reinstalled. Needs root, or sudo.
#
# A fresh machine may be installing its own updates: apt-get waits up to ten minutes for the
# package lock, and the package lists are fetched again while their lock is held. Failed
# downloads are retried.
set -eu
here=$(dirname "$0")
as_root=""
[ "$(id -u)" -eq 0 ] || as_root="sudo"
lists_fetched=""

apt_get() {
  $as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 \
    -o Acquire::Retries=5 "$@"
}

# missing PACKAGE...: prints those of the packages that are not installed.
missing() {
  for package in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || printf ' %s' "$package"
  done
}

# The lists' lock has no timeout of its own: try again every ten seconds for ten minutes.
fetch_lists() {
  [ -z "$lists_fetched" ] || return 0
  for _ in $(seq 60); do
    if apt_get update -qq; then
      lists_fetched=yes
      return 0
    fi
    echo "apt-get update failed; trying again in 10 s" >&2
    sleep 10
  done
  echo "apt-get update kept failing" >&2
  return 1
}

# install PACKAGE...: installs the packages, when there are any.
install() {
  [ "$#" -gt 0 ] || return 0
  echo "Installing: $*"
  fetch_lists
  apt_get install -y -qq --no-install-recommends "$@"
}

# shellcheck disable=SC2046
install $(missing $(grep -v '^#' "$here/packages.txt"))

# The runtime's package name carries clang's major version ("Debian clang version 14.0.6").
version=$(clang --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
if [ -z "$version" ]; then
  echo "The version of clang could not be read from: $(clang --version | head -n 1)" >&2
  exit 1
fi
# shellcheck disable=SC2046
install $(missing "libclang-rt-$version-dev")

# The settings program's test runs under a comma-decimal locale. locale-gen builds the locales
# that /etc/locale.gen names (the locales package lists them all there, commented out).
if ! locale -a | grep -qx 'de_DE.utf8'; then
  if grep -qx '# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)$/\1/' /etc/locale.gen
  elif ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $as_root tee -a /etc/locale.gen >/dev/null
  fi
  $as_root locale-gen
fi
