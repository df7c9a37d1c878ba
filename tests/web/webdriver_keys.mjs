// The keys the page's checks type, as WebDriver names them: a character stands for itself,
// '\r' is Enter and '\b' Backspace.
const named = { '\r': '\uE007', '\b': '\uE003', '\t': '\uE004', '\x1b': '\uE00C' };

export function keyValue(key) {
  return named[key] ?? key;
}
