# Makes `apt-get source` work: adds a deb-src entry for the Debian release in use when the
# system has none, and reads its lists. Sourced by tools/setup.sh and web/build.sh, which
# build the web page's libraries from Debian's source packages; `sudo` names the command that
# runs apt as root ("" when root already).
ensure_deb_src() {
  if grep -rqsE '^Types:.*deb-src|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then return 0; fi
  local codename
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "Adding a deb-src entry for $codename"
  $sudo tee /etc/apt/sources.list.d/mirtavon-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  $sudo apt-get update -qq
}
