// Placeholder until the entry point is built.
