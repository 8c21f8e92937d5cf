// Keeps every library non-empty while its module grows.
