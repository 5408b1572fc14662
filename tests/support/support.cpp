// Shared test support; see testdb.h.
