// The keys the page's checks type, as WebDriver names them: a character stands for itself,
// '\r' is Enter, '\b' Backspace, '\t' Tab and '\x1b' Escape, and the arrows go by their DOM
// key names.
const named = {
  '\r': '\uE007', '\b': '\uE003', '\t': '\uE004', '\x1b': '\uE00C',
  ArrowUp: '\uE013', ArrowDown: '\uE015',
};

export function keyValue(key) {
  return named[key] ?? key;
}
