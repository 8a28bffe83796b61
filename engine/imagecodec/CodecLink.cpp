// Keeps the codec library non-empty while its folder fills up.
