// Keeps the support library non-empty before the generator exists.
