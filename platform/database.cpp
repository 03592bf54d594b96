// placeholder, replaced by the SQLite implementation
