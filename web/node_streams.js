// The node runner's standard streams are node's own, through the raw file
// system, which calls each of them a terminal. Asked of the standard
// streams, isatty() gets node's answer instead: a terminal where node's
// stream is one, so that files and pipes get the code page 866 bytes and a
// terminal the texts it can show. The program asks it of nothing else.

mergeInto(LibraryManager.library, {
  fd_fdstat_get: function (fd, pbuf) {
    const characterDevice = 2;
    HEAPU8.fill(0, pbuf, pbuf + 24);
    HEAPU8[pbuf] = fd <= 2 && require("tty").isatty(fd) ? characterDevice : 0;
    return 0;
  },
});
