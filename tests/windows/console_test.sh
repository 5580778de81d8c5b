#!/usr/bin/env bash
# coilcalc.exe on a real Windows console: wine's console in a tmux pane,
# typed at with send-keys and read with capture-pane. The console's code page
# is 437, wine's own under an English locale, in which the code page 866
# bytes of a file show as other letters; the program's texts must still read
# as Russian, typed answers (a Russian unit letter among them) must be taken,
# the up arrow must recall each question's own earlier answers, the editing
# keys must edit the line and a line wider than the console must wrap,
# pasted lines must be the answers typed, Ctrl-Z then Enter must end the
# input as 1A does in a file, Ctrl-C must end the program, and however it
# ends the console's input mode must be as it was.
#
#   tests/windows/console_test.sh build-win/coilcalc.exe build-win/console_mode.exe
#
# console_mode.exe (tests/windows/console_mode.cpp) runs the program and
# prints the console's input mode before and after it.
#
# Wine's console in tmux gets Esc only when it is sent alone, and Home and
# End only in their xterm forms; Ctrl-C comes to it as the console's signal,
# never as a key.
# Needs wine and tmux, WINEPREFIX set and a wine server already running
# (wineserver -p), as .ci/steps/90-windows.sh provides.
set -euo pipefail

exe=${1:?usage: console_test.sh COILCALC_EXE CONSOLE_MODE_EXE}
mode_exe=${2:?usage: console_test.sh COILCALC_EXE CONSOLE_MODE_EXE}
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

# Starts a command in a fresh pane, 200 columns wide unless a width is
# given, on a tmux server of its own: a new session on the socket of a
# server still shutting down fails. A Unix terminal's suspend character,
# Ctrl-Z, would stop wine instead of reaching the console; a Windows console
# has no such character, so it is switched off.
start() {
  "${tmux[@]}" kill-server 2>/dev/null || true
  panes=$((panes + 1))
  tmux=(tmux -u -L "console-$panes")
  "${tmux[@]}" new-session -d -s console -x "${2:-200}" -y 50 -e LANG=C.UTF-8 -e "WINEPREFIX=$WINEPREFIX" \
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

# Types the keys, waits until the screen's last rows are the text (the line
# and whatever rows it wrapped onto, trailing spaces dropped) with the cursor
# on the column given, up to 5 seconds. Keys given as -l TEXT are sent as
# they are, the xterm forms of Home and End among them.
edit() {
  local text column=$2
  text=$(sed 's/ *$//' <<<"$1")
  shift 2
  [ $# -eq 0 ] || "${tmux[@]}" send-keys -t console "$@"
  local rows
  rows=$(wc -l <<<"$text")
  for _ in $(seq 50); do
    if [ "$(screen | tail -n "$rows")" = "$text" ] &&
      [ "$("${tmux[@]}" display -p -t console '#{cursor_x}')" = "$column" ]; then
      return 0
    fi
    sleep 0.1
  done
  fail "after the keys $*, not \"$text\" with the cursor at column $column"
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
# An iteration with the answers 100, 1 and 60 on the screen.
ROUND="${P3}100
${P4}1
${P5}60
$L1
$L2
$L3"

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

case_name="a session: Russian texts, a Russian unit letter and its notice, each question's own earlier answers"
start "wine $exe"
answer "$P1" 10 Enter
answer "$P2" 450 Enter
answer "$P3" 100В Enter
answer "$P4" 1 Enter
answer "$P5" 60 Enter
answer "$P6" 1 Enter
# The up arrow at each prompt: that question's answer, not the last one.
answer "$P3" Up Enter
answer "$P4" Up Enter
answer "$P5" 30 Enter
answer "$P6" Up Enter
answer "$P3" Up Enter
answer "$P4" Up Enter
# The angle before the last: up twice; up again stays at the oldest, and
# down comes back to the newer one.
answer "$P5" Up Up Up Down Up Enter
answer "$P6" 0 Enter
at_30='Напряжение на входе цепи = 110.995 В,  фаза его = 87.418 град
Напряжение на R1 = 11.976 В, фаза его = 65.323 град, ток =  1.198 А'
# The unit letter is left unread, and the console says so on standard error.
unread='Прочитано 100: конец ответа после числа не прочитан.'
expect_screen "${P1}10
${P2}450
${P3}100В
$unread
${P4}1
${P5}60
$L1
$L2
$L3
${P6}1
${P3}100В
$unread
${P4}1
${P5}30
$at_30
$L3
${P6}1
${P3}100В
$unread
${P4}1
${P5}60
$L1
$L2
$L3
${P6}0
status=0"

case_name="a character code page 866 lacks: read as '?', and the notice counts it"
start "wine $exe"
answer "$P1" 10€ Enter
answer "$P2" C-z Enter
expect_screen "${P1}10€
Прочитано 10: «?» не прочитано; знаков, которых нет в кодовой странице 866: 1, они прочитаны как «?».
${P2}^Z
status=1"

# Enter after the answer 10 at R1, then Ctrl-Z and Enter at R2: the input
# ends there, and the screen shows the two lines.
end_at_r2() {
  "${tmux[@]}" send-keys -t console Enter
  answer "$P2" C-z Enter
  expect_screen "${P1}10
${P2}^Z
status=1"
}

# The prompt of R1 is 40 characters wide.
case_name="the editing keys"
start "wine $exe"
answer "$P1" 99 Space 99
edit "${P1}99 99" 45
edit "$P1" 40 Escape
edit "${P1}5 0" 43 5 Space 0
edit "${P1}5 0" 42 C-Left
edit "${P1}5 0" 40 -l $'\e[H'
edit "${P1}1 0" 41 Insert 1
edit "${P1}1 0" 42 Insert C-Right
edit "${P1}10" 41 BSpace
edit "${P1}10" 42 -l $'\eOF'
edit "${P1}1077" 44 7 7
edit "${P1}107" 43 Left Delete
edit "${P1}10" 42 BSpace
end_at_r2

# In 60 columns the R1 prompt leaves 20 for the answer: 30 digits wrap onto
# the next row, and the row is blank again when the line is shorter.
case_name="a line wider than the console"
start "wine $exe" 60
answer "$P1" 123456789012345678901234567890
edit "${P1}12345678901234567890
1234567890" 10
edit "${P1}12345678901234567890
1234567890" 40 -l $'\e[H'
edit "${P1}02345678901234567890
1234567890" 41 Insert 0
edit "${P1}02345678901234567890
1234567890" 10 -l $'\eOF'
edit "${P1}0234567890123456789" 59 BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
"${tmux[@]}" send-keys -t console Escape
edit "${P1}10" 42 1 0
end_at_r2

case_name="pasted lines are the answers typed"
start "wine $exe"
wait_for "сопртивление R1" || fail "no first prompt"
"${tmux[@]}" set-buffer $'10\n450\n100\n1\n60\n1\n100\n'
"${tmux[@]}" paste-buffer -t console
answer "$P4" Up Enter
answer "$P5" Up Enter
answer "$P6" 0 Enter
expect_screen "${P1}10
${P2}450
$ROUND
${P6}1
$ROUND
${P6}0
status=0"

case_name="Ctrl-Z then Enter at the R2 prompt ends the input: status 1"
start "wine $exe"
answer "$P1" 10
end_at_r2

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
$ROUND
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

# console_mode.exe prints the mode before and after the program: the same
# for every way the run ends.
same_mode() {
  wait_for "mode after=" || fail "the program did not end"
  local before after
  before=$(screen | sed -n 's/^mode before=\([0-9a-f]*\)$/\1/p')
  after=$(screen | sed -n 's/.*mode after=\([0-9a-f]*\) .*/\1/p')
  [ -n "$before" ] && [ "$before" = "$after" ] || fail "the console's input mode was $before, is $after"
}

case_name="the console's input mode after the end of the run"
start "wine $mode_exe $exe"
answer "$P1" 10 Enter
answer "$P2" 450 Enter
answer "$P3" 100 Enter
answer "$P4" 1 Enter
answer "$P5" 60 Enter
answer "$P6" 0 Enter
same_mode

case_name="the console's input mode after Ctrl-Z then Enter"
start "wine $mode_exe $exe"
answer "$P1" 10 Enter
answer "$P2" C-z Enter
same_mode

case_name="the console's input mode after a fault stop"
start "wine $mode_exe $exe"
answer "$P1" 10 Enter
answer "$P2" 0 Enter
answer "$P3" 100 Enter
answer "$P4" 1 Enter
answer "$P5" 60 Enter
same_mode
screen | grep -qF "status=3" || fail "no status 3 after the fault"

case_name="the console's input mode after Ctrl-C"
start "wine $mode_exe $exe"
answer "$P1" 10 Enter
answer "$P2" 45
"${tmux[@]}" send-keys -t console C-c
same_mode

if [ "$failures" -gt 0 ]; then
  echo "console_test: $failures check(s) failed" >&2
  exit 1
fi
echo "console_test: the console shows the texts in Russian, edits typed answers, recalls each question's own, and ends at Ctrl-Z and Ctrl-C with its mode as it was"
