# Writes the Windows manual, kept as UTF-8 text with LF line ends, as
# Windows tools read it: CR LF line ends and a UTF-8 byte order mark, without
# which Windows PowerShell's Get-Content and older Notepads take the text for
# the ANSI code page.
#
#   cmake -DSOURCE=docs/coilcalc.windows.txt -DOUTPUT=coilcalc.txt -P cmake/render_manual.cmake
file(READ ${SOURCE} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
