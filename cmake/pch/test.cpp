// The test headers compiled once; the test programs reuse the result.
