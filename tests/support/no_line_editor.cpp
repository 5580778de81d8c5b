// Built as a libedit.so.2 without the editor's entry points. First on the
// library path, it stands in for the real one, and the program reads a
// terminal with its plain reader, as where libedit is missing.
