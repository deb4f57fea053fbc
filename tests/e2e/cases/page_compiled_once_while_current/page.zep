Served from the cache
