// A copy of the page as a browser saves it with "Save page as… Webpage, complete": the document
// as it is at that moment, with every element the page's scripts added and every attribute they
// changed, its scripts' and styles' files in a folder beside it, their addresses pointing there;
// the canvas's pixels are not kept. Written under a name with blanks and letters beyond ASCII,
// as a user's may be.

import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const name = 'Osciloskop – sačuvana stranica';
const folder = `${name}_files`;

// A script for the page that returns the copy's text and the files it refers to, each with its
// name in the copy's folder and the address the page has it from.
export const snapshotScript = `(() => {
  const root = document.documentElement.cloneNode(true);
  const files = [];
  for (const element of root.querySelectorAll('script[src], link[href]')) {
    const attribute = element.hasAttribute('src') ? 'src' : 'href';
    const url = new URL(element.getAttribute(attribute), document.baseURI);
    if (url.protocol === 'data:') {
      continue;
    }
    const file = decodeURIComponent(url.pathname.split('/').pop());
    files.push({ file, from: url.href });
    element.setAttribute(attribute, './' + encodeURIComponent(${JSON.stringify(folder)}) + '/' +
                                    encodeURIComponent(file));
  }
  const from = location.href;
  return {
    html: '<!DOCTYPE html>\\n<!-- saved from url=(' + String(from.length).padStart(4, '0') + ')' +
          from + ' -->\\n' + root.outerHTML,
    files,
  };
})()`;

const written = [];

// The test servers listen on 127.0.0.1 alone. The browser takes localhost for it by itself;
// node asks the system's resolver, which on a machine with no entry for the name finds none,
// or finds ::1 first.
function loopback(address) {
  const url = new URL(address);
  if (url.hostname === 'localhost') {
    url.hostname = '127.0.0.1';
  }
  return url.href;
}

// Writes what `snapshotScript` returned as a saved page into a fresh folder, with the files it
// refers to as their addresses give them now; returns the saved page's file address.
export async function writeSavedCopy(snapshot) {
  const dir = mkdtempSync(join(tmpdir(), 'osc-saved-'));
  written.push(dir);
  mkdirSync(join(dir, folder));
  for (const { file, from } of snapshot.files) {
    const body = from.startsWith('file:') ? readFileSync(fileURLToPath(from))
                                          : Buffer.from(await (await fetch(loopback(from))).arrayBuffer());
    writeFileSync(join(dir, folder, file), body);
  }
  const page = join(dir, `${name}.html`);
  writeFileSync(page, snapshot.html);
  return pathToFileURL(page).href;
}

// Removes every copy written so far.
export function removeSavedCopies() {
  for (const dir of written.splice(0)) {
    rmSync(dir, { recursive: true, force: true });
  }
}

// A script for the page that tells what a fresh start shows besides the picture: the lines the
// page says, the notice, the keys, how many rows the text for assistive technology holds and
// how many elements of the program's script the document holds.
export const freshStateScript = `(() => {
  const shown = (id) => {
    const element = document.getElementById(id);
    return element !== null && !element.hidden && getComputedStyle(element).display !== 'none' &&
           element.getClientRects().length > 0;
  };
  return {
    loading: shown('loading'), problem: shown('problem'), unstarted: shown('unstarted'),
    notice: shown('notice'), keys: shown('keys'),
    rows: document.getElementById('screen-text').children.length,
    text: document.getElementById('screen-text').textContent,
    programScripts: document.querySelectorAll('script[src*="oscilloscope"]').length,
  };
})()`;
