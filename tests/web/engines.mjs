// The three browser engines the page's checks run in, each behind the same few verbs:
// navigate(url), evaluate(expression) (awaited, returned as JSON), type(keys) (real key events;
// '\r' is Enter, '\b' Backspace, '\t' Tab, '\x1b' Escape, and ArrowUp and ArrowDown the
// arrows), problems (the errors and warnings of the page's console, where the engine tells) and
// close(); WebKit's also screenshot() and zoom(steps). Chromium through its DevTools pipe,
// Firefox through WebDriver BiDi, WebKit through classic WebDriver.

import { launchFirefox } from './bidi.mjs';
import { launchChromium } from './devtools.mjs';
import { launchWebKit } from './webdriver.mjs';

class Chromium {
  constructor(browser, page) {
    this.name = 'Chromium';
    this.browser = browser;
    this.page = page;
    this.problems = [];
    page.on('Runtime.exceptionThrown', (e) => {
      this.problems.push(e.exceptionDetails.exception?.description || e.exceptionDetails.text);
    });
    page.on('Runtime.consoleAPICalled', (e) => {
      if (e.type === 'error' || e.type === 'warning') {
        this.problems.push(e.args.map((a) => a.value ?? a.description).join(' '));
      }
    });
    // What the browser itself says of the page: a policy's violations, requests that failed;
    // not its warnings, which are of the checks' own reading of the canvas.
    page.on('Log.entryAdded', ({ entry }) => {
      if (entry.level === 'error') {
        this.problems.push(`${entry.source}: ${entry.text}`);
      }
    });
  }

  navigate(url) {
    return this.page.navigate(url);
  }

  async evaluate(expression) {
    return JSON.parse(await this.page.evaluate(
        `(async () => JSON.stringify(await (${expression})) ?? 'null')()`));
  }

  async type(keys) {
    for (const key of keys) {
      await this.page.press(key);
    }
  }

  close() {
    return this.browser.close();
  }
}

async function launchChromiumPage() {
  const browser = await launchChromium();
  try {
    const page = await browser.newPage();
    await page.send('Log.enable');
    await page.setViewport(800, 600);
    return new Chromium(browser, page);
  } catch (error) {
    await browser.close();
    throw error;
  }
}

export const engines = {
  chromium: launchChromiumPage,
  firefox: launchFirefox,
  webkit: launchWebKit,
};
