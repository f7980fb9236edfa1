/* Included ahead of sqlite3.c: its small copies (a value into a record, a
   column out of a page) done inline. Under Wine the C runtime's memcpy costs
   5-11 ns for a copy of a few bytes, and SQLite makes several per value. */
#ifndef QO_SQLITE_COPY_H
#define QO_SQLITE_COPY_H

#include <stdint.h>
#include <string.h>

static inline void *qo_sqlite_memcpy(void *pDest, const void *pSrc, size_t n) {
  unsigned char *d = (unsigned char *)pDest;
  const unsigned char *s = (const unsigned char *)pSrc;
  if (n >= 8 && n <= 32) {
    /* Overlapping 8-byte moves from both ends. */
    uint64_t a, b, c = 0, e = 0;
    memcpy(&a, s, 8);
    memcpy(&b, s + n - 8, 8);
    if (n > 16) {
      memcpy(&c, s + 8, 8);
      memcpy(&e, s + n - 16, 8);
      memcpy(d + 8, &c, 8);
      memcpy(d + n - 16, &e, 8);
    }
    memcpy(d, &a, 8);
    memcpy(d + n - 8, &b, 8);
    return pDest;
  }
  if (n < 8) {
    if (n >= 4) {
      uint32_t a, b;
      memcpy(&a, s, 4);
      memcpy(&b, s + n - 4, 4);
      memcpy(d, &a, 4);
      memcpy(d + n - 4, &b, 4);
    } else {
      for (size_t i = 0; i < n; ++i) d[i] = s[i];
    }
    return pDest;
  }
  return memcpy(pDest, pSrc, n);
}

#define memcpy(d, s, n) (__builtin_constant_p(n) ? __builtin_memcpy((d), (s), (n)) : qo_sqlite_memcpy((d), (s), (n)))

#endif
