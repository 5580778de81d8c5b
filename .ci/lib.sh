# Shared by .ci/run and its steps: install what a fresh machine lacks.
need_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "ci: installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    # Steps may run side by side: wait for the package lock instead of failing.
    $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq || true
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# readme_command SENTENCE: the command the README gives on the indented line
# after that sentence, so that CI runs what the README says.
readme_command() {
  awk -v sentence="$1" '$0 == sentence { getline; getline; sub(/^ +/, ""); print; exit }' README.md
}
