#!/usr/bin/env bash
# coilcalc.exe on a real Windows console: wine's console in a tmux pane,
# typed at with send-keys and read with capture-pane. The console's code page
# is 437, wine's own under an English locale, in which the code page 866
# bytes of a file show as other letters; the program's texts must still read
# as Russian, typed answers (a Russian unit letter among them, an answer
# recalled from the console's history) must be taken, Ctrl-Z then Enter must
# end the input as 1A does in a file, and Ctrl-C must end the program.
#
#   tests/windows/console_test.sh build-win/coilcalc.exe
#
# Needs wine and tmux, WINEPREFIX set and a wine server already running
# (wineserver -p), as .ci/steps/90-windows.sh provides.
set -euo pipefail

exe=${1:?usage: console_test.sh COILCALC_EXE}
export LC_ALL=C.UTF-8
scratch=$(mktemp -d)
# The tmux sockets live in the scratch folder, which goes at the end.
export TMUX_TMPDIR=$scratch
tmux=(tmux -u -L console-0)
panes=0
trap '"${tmux[@]}" kill-server 2>/dev/null || true; rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "console_test: $case_name: $*" >&2
  echo "--- screen:" >&2
  screen >&2
  failures=$((failures + 1))
}

screen() { "${tmux[@]}" capture-pane -p -t console | sed -e 's/ *$//' -e '/^$/d'; }

# Starts a command in a fresh pane of 200 columns, on a tmux server of its
# own: a new session on the socket of a server still shutting down fails. A
# Unix terminal's suspend character, Ctrl-Z, would stop wine instead of
# reaching the console; a Windows console has no such character, so it is
# switched off.
start() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  panes=$((panes + 1))
  tmux=(tmux -u -L "console-$panes")
  "${tmux[@]}" new-session -d -s console -x 200 -y 50 -e LANG=C.UTF-8 -e "WINEPREFIX=$WINEPREFIX" \
    -e WINEDEBUG=-all "stty susp undef; $1; echo \"status=\$?\"; sleep 600"
}

# Waits until the screen holds the text (a fixed string), up to 20 seconds.
wait_for() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  return 1
}

# Types the keys once the program waits at the prompt: the screen's last line
# is the prompt (without its trailing spaces).
answer() {
  local prompt
  prompt=$(sed 's/ *$//' <<<"$1")
  shift
  for _ in $(seq 200); do
    if [ "$(screen | tail -n 1)" = "$prompt" ]; then
      "${tmux[@]}" send-keys -t console "$@"
      return 0
    fi
    sleep 0.1
  done
  fail "no prompt \"$prompt\""
  return 1
}

P1='Пожалуйста введите сопртивление R1 ,Ом  '
P2='Пожалуйста введите сопротивление R2, Ом '
P3='Пожалуйста введите напряжение на катушке, В  '
P4='Пожалуйста введите ток в катушке, A  '
P5='Пожалуйста введите угол между током и напряжением, град  '
P6='Если надо продолжить итерации, то наберите цифру 1  '
L1='Напряжение на входе цепи = 107.571 В,  фаза его = 85.382 град'
L2='Напряжение на R1 = 11.277 В, фаза его = 39.826 град, ток =  1.128 А'
L3='Ток через R2 =  0.222 А, c фазой 90 град'

# The screen from the first prompt on must be exactly this (answers echoed by
# the console after their prompts, trailing spaces dropped).
expect_screen() {
  local expected=$1
  wait_for "status=" || fail "the program did not end"
  if [ "$(screen | sed -n '/сопртивление R1/,$p')" != "$expected" ]; then
    fail "the screen differs from the expected one:"$'\n'"$expected"
  fi
}

case_name="the code page of the console is not 866"
printf '10\n450\n100\n1\n60\n0\n' >"$scratch/answers.txt"
wine "$exe" <"$scratch/answers.txt" >"$scratch/results.txt"
start "cd $scratch && wine cmd /c type results.txt"
wait_for "status=" || fail "type did not end"
! screen | grep -qF "Пожалуйста" || fail "the console shows code page 866 bytes as Russian by itself"

case_name="a session: Russian texts, a Russian unit letter, an answer from the history"
start "wine $exe"
answer "$P1" 10 Enter
answer "$P2" 450 Enter
answer "$P3" 100В Enter
answer "$P4" 1 Enter
answer "$P5" 60 Enter
answer "$P6" 1 Enter
# Four answers back in the console's history: the voltage, 100В.
answer "$P3" Up Up Up Up Enter
answer "$P4" 1 Enter
answer "$P5" 30 Enter
answer "$P6" 0 Enter
expect_screen "${P1}10
${P2}450
${P3}100В
${P4}1
${P5}60
$L1
$L2
$L3
${P6}1
${P3}100В
${P4}1
${P5}30
Напряжение на входе цепи = 110.995 В,  фаза его = 87.418 град
Напряжение на R1 = 11.976 В, фаза его = 65.323 град, ток =  1.198 А
$L3
${P6}0
status=0"

case_name="Ctrl-Z then Enter at the R2 prompt ends the input: status 1"
start "wine $exe"
answer "$P1" 10 Enter
answer "$P2" C-z Enter
expect_screen "${P1}10
${P2}^Z
status=1"

case_name="Ctrl-Z then Enter at the continue prompt ends the input: status 0"
start "wine $exe"
answer "$P1" 10 Enter
answer "$P2" 450 Enter
answer "$P3" 100 Enter
answer "$P4" 1 Enter
answer "$P5" 60 Enter
answer "$P6" C-z Enter
expect_screen "${P1}10
${P2}450
${P3}100
${P4}1
${P5}60
$L1
$L2
$L3
${P6}^Z
status=0"

# Wine ends the process with status 0 here, where Windows gives
# STATUS_CONTROL_C_EXIT: the test holds to what shows on the screen.
case_name="Ctrl-C at the R2 prompt ends the program"
start "wine $exe"
answer "$P1" 10 Enter
answer "$P2" C-c
wait_for "status=" || fail "the program did not end"
if screen | grep -qF "$P3"; then
  fail "the program went on after Ctrl-C"
fi

if [ "$failures" -gt 0 ]; then
  echo "console_test: $failures check(s) failed" >&2
  exit 1
fi
echo "console_test: the console shows the texts in Russian, takes typed answers and ends at Ctrl-Z and Ctrl-C"
