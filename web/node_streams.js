// The node runner's standard streams are node's own descriptors 0, 1 and 2,
// read and written through node's synchronous file system calls, so that
// their bytes pass unchanged.
//
// A descriptor that a parent made non-blocking refuses a read or a write
// that would block (EAGAIN). Node has no synchronous wait on a descriptor,
// so the call is made again after a sleep: a tenth of a millisecond at
// first, doubling up to 50 ms while the stream stays refused (Atomics.wait
// on a SharedArrayBuffer sleeps on node's main thread too). The program thus
// never sees EAGAIN, and uses next to no CPU while it waits.
//
// Asked of the standard streams, isatty() gets node's answer: a terminal
// where node's stream is one, so that files and pipes get the code page 866
// bytes and a terminal the texts it can show. The program asks it of
// nothing else.
//
// The environment is node's own, as a process's is its parent's: the locale
// it names (LC_ALL, LC_CTYPE, LANG) picks the character set of the texts on
// a terminal, where emscripten would give every program one of its own.

mergeInto(LibraryManager.library, {
  $standardStream__deps: ["$ERRNO_CODES"],
  $standardStream: {
    sleeper: null,

    // The result of call(), made again while the stream refuses it.
    whenReady: function (call) {
      let sleep_ms = 0.1;
      for (;;) {
        try {
          return call();
        } catch (e) {
          if (e.code !== "EAGAIN" && e.code !== "EWOULDBLOCK") {
            throw e;
          }
        }
        if (standardStream.sleeper === null) {
          standardStream.sleeper = new Int32Array(new SharedArrayBuffer(4));
        }
        Atomics.wait(standardStream.sleeper, 0, 0, sleep_ms);
        sleep_ms = Math.min(sleep_ms * 2, 50);
      }
    },

    // Moves the bytes of the iovecs with move(pointer, length), which
    // returns how many it moved, and returns 0 or the error number. Only the
    // first waits: once bytes have moved, a short move, a refusal or an
    // error ends the call with them, as it ends the system calls.
    each: function (iov, iovcnt, pnum, move) {
      let total = 0;
      for (let i = 0; i < iovcnt; ++i) {
        const pointer = HEAPU32[(iov + i * 8) >> 2];
        const length = HEAPU32[(iov + i * 8 + 4) >> 2];
        let moved = 0;
        try {
          moved = total === 0 ? standardStream.whenReady(() => move(pointer, length)) : move(pointer, length);
        } catch (e) {
          if (typeof e.code !== "string") {
            throw e;
          }
          if (total === 0) {
            return ERRNO_CODES[e.code] || ERRNO_CODES.EIO;
          }
          break;
        }
        total += moved;
        if (moved < length) {
          break;
        }
      }
      HEAPU32[pnum >> 2] = total;
      return 0;
    },
  },

  fd_read__deps: ["$standardStream", "$ERRNO_CODES"],
  fd_read: function (fd, iov, iovcnt, pnum) {
    if (fd !== 0) {
      return ERRNO_CODES.EBADF;
    }
    const fs = require("fs");
    return standardStream.each(iov, iovcnt, pnum, (pointer, length) => fs.readSync(fd, HEAPU8, pointer, length, null));
  },

  fd_write__deps: ["$standardStream", "$ERRNO_CODES"],
  fd_write: function (fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) {
      return ERRNO_CODES.EBADF;
    }
    const fs = require("fs");
    return standardStream.each(iov, iovcnt, pnum, (pointer, length) => fs.writeSync(fd, HEAPU8, pointer, length, null));
  },

  $getEnvStrings: function () {
    if (!getEnvStrings.strings) {
      getEnvStrings.strings = Object.entries(process.env).map(([name, value]) => name + "=" + value);
    }
    return getEnvStrings.strings;
  },

  fd_fdstat_get: function (fd, pbuf) {
    const characterDevice = 2;
    HEAPU8.fill(0, pbuf, pbuf + 24);
    HEAPU8[pbuf] = fd <= 2 && require("tty").isatty(fd) ? characterDevice : 0;
    return 0;
  },
});
