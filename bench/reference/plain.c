/* A plain C implementation of the coilcalc dialogue, built only by
 * bench/session.sh as the measuring stick for the benchmark: fgets into
 * 80-byte buffers, strtod, atoi for the continue answer, printf "%6.3f" and
 * stdio buffering, with the prompts and lines as code page 866 bytes. It
 * watches no floating-point fault and is not part of the product. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#define P1 "\x8f\xae\xa6\xa0\xab\xe3\xa9\xe1\xe2\xa0 \xa2\xa2\xa5\xa4\xa8\xe2\xa5 \xe1\xae\xaf\xe0\xe2\xa8\xa2\xab\xa5\xad\xa8\xa5 R1 ,\x8e\xac  "
#define P2 "\x8f\xae\xa6\xa0\xab\xe3\xa9\xe1\xe2\xa0 \xa2\xa2\xa5\xa4\xa8\xe2\xa5 \xe1\xae\xaf\xe0\xae\xe2\xa8\xa2\xab\xa5\xad\xa8\xa5 R2, \x8e\xac "
#define P3 "\x8f\xae\xa6\xa0\xab\xe3\xa9\xe1\xe2\xa0 \xa2\xa2\xa5\xa4\xa8\xe2\xa5 \xad\xa0\xaf\xe0\xef\xa6\xa5\xad\xa8\xa5 \xad\xa0 \xaa\xa0\xe2\xe3\xe8\xaa\xa5, \x82  "
#define P4 "\x8f\xae\xa6\xa0\xab\xe3\xa9\xe1\xe2\xa0 \xa2\xa2\xa5\xa4\xa8\xe2\xa5 \xe2\xae\xaa \xa2 \xaa\xa0\xe2\xe3\xe8\xaa\xa5, A  "
#define P5 "\x8f\xae\xa6\xa0\xab\xe3\xa9\xe1\xe2\xa0 \xa2\xa2\xa5\xa4\xa8\xe2\xa5 \xe3\xa3\xae\xab \xac\xa5\xa6\xa4\xe3 \xe2\xae\xaa\xae\xac \xa8 \xad\xa0\xaf\xe0\xef\xa6\xa5\xad\xa8\xa5\xac, \xa3\xe0\xa0\xa4  "
#define P6 "\x85\xe1\xab\xa8 \xad\xa0\xa4\xae \xaf\xe0\xae\xa4\xae\xab\xa6\xa8\xe2\xec \xa8\xe2\xa5\xe0\xa0\xe6\xa8\xa8, \xe2\xae \xad\xa0\xa1\xa5\xe0\xa8\xe2\xa5 \xe6\xa8\xe4\xe0\xe3 1  "
#define L1 "\x8d\xa0\xaf\xe0\xef\xa6\xa5\xad\xa8\xa5 \xad\xa0 \xa2\xe5\xae\xa4\xa5 \xe6\xa5\xaf\xa8 = %6.3f \x82,  \xe4\xa0\xa7\xa0 \xa5\xa3\xae = %6.3f \xa3\xe0\xa0\xa4\n"
#define L2 "\x8d\xa0\xaf\xe0\xef\xa6\xa5\xad\xa8\xa5 \xad\xa0 R1 = %6.3f \x82, \xe4\xa0\xa7\xa0 \xa5\xa3\xae = %6.3f \xa3\xe0\xa0\xa4, \xe2\xae\xaa = %6.3f \x80\n"
#define L3 "\x92\xae\xaa \xe7\xa5\xe0\xa5\xa7 R2 = %6.3f \x80, c \xe4\xa0\xa7\xae\xa9 90 \xa3\xe0\xa0\xa4\n"

/* Writes the prompt and reads its answer; end of input ends the run. Stdio
 * flushes a line-buffered (terminal) stdout before it reads stdin. */
static void ask(const char *prompt, char *line, int status) {
  fputs(prompt, stdout);
  if (fgets(line, 80, stdin) == NULL) exit(status);
}

int main(void) {
  char R11[80], R22[80], U0[80], ik[80], ff[80], k1[80];
  const double p = 4 * atan(1);
  short k = 1;
  ask(P1, R11, 1);
  const double R1 = strtod(R11, NULL);
  ask(P2, R22, 1);
  const double R2 = strtod(R22, NULL);
  while (k == 1) {
    ask(P3, U0, 1);
    ask(P4, ik, 1);
    ask(P5, ff, 1);
    const double u01 = strtod(U0, NULL);
    const double ff1 = strtod(ff, NULL);
    const double ik1 = strtod(ik, NULL);
    const double ir = sin((90 - ff1) * p / 180) * ik1 + u01 / R2;
    const double ia = cos((90 - ff1) * p / 180) * ik1;
    const double ii = sqrt(ir * ir + ia * ia);
    const double u2r = sqrt(ir * ir + ia * ia) * R1;
    const double f2 = atan(ir / ia);
    const double f22 = f2 * 180 / p;
    const double Usr = sin(f2) * u2r + u01;
    const double Usa = cos(f2) * u2r;
    const double Us = sqrt(Usr * Usr + Usa * Usa);
    const double fs = atan(Usr / Usa);
    const double fsg = fs * 180 / p;
    printf(L1, Us, fsg);
    printf(L2, u2r, f22, ii);
    printf(L3, u01 / R2);
    ask(P6, k1, 0);
    k = (short)atoi(k1);
  }
  return 0;
}
