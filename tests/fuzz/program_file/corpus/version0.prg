Quarnel(r) ZoZuza

Version (r)
c

Program file.

1
Old step
12 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
image.bmp
library.ocr
