// The common headers compiled once; the libraries reuse the result.
