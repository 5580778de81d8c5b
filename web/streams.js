// The page's program has no file system: its three standard streams are
// what the page gives it (Module.streams), at the level of the system calls
// that the console reads and writes through.
//
//   streams.read(size)        the next bytes of standard input, at most size
//                             of them, as a Uint8Array; an empty one at the end
//   streams.write(fd, bytes)  takes what the program writes to 1 or 2
//
// None of the streams is a terminal.

mergeInto(LibraryManager.library, {
  fd_read: function (fd, iov, iovcnt, pnum) {
    let total = 0;
    if (fd === 0) {
      for (let i = 0; i < iovcnt; ++i) {
        const pointer = HEAPU32[(iov + i * 8) >> 2];
        const length = HEAPU32[(iov + i * 8 + 4) >> 2];
        const bytes = Module["streams"].read(length);
        HEAPU8.set(bytes, pointer);
        total += bytes.length;
        if (bytes.length < length) {
          break;
        }
      }
    }
    HEAPU32[pnum >> 2] = total;
    return fd === 0 ? 0 : 8;  // EBADF for any other descriptor
  },

  fd_write: function (fd, iov, iovcnt, pnum) {
    if (fd !== 1 && fd !== 2) {
      return 8;
    }
    let total = 0;
    for (let i = 0; i < iovcnt; ++i) {
      const pointer = HEAPU32[(iov + i * 8) >> 2];
      const length = HEAPU32[(iov + i * 8 + 4) >> 2];
      Module["streams"].write(fd, HEAPU8.slice(pointer, pointer + length));
      total += length;
    }
    HEAPU32[pnum >> 2] = total;
    return 0;
  },

  // A stream of unknown type: isatty() says no.
  fd_fdstat_get: function (fd, pbuf) {
    HEAPU8.fill(0, pbuf, pbuf + 24);
    return 0;
  },
});
