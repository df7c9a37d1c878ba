// The WebSocket client of the browser drivers: node's own where it has one without a flag
// (node 22 and later), else the `ws` package that Debian installs (node-ws), which offers the
// same interface. A node from elsewhere than Debian does not look in Debian's module folder by
// itself, so that folder is named as a last place to look.

import { createRequire } from 'node:module';

function packagedWebSocket() {
  const require = createRequire(import.meta.url);
  const tried = [];
  for (const name of ['ws', '/usr/share/nodejs/ws']) {
    try {
      return require(name);
    } catch (error) {
      tried.push(`${name}: ${error.message.split('\n')[0]}`);
    }
  }
  throw new Error(`node ${process.version} has no WebSocket client, and the ws package is not ` +
                  `installed (bash scripts/install-deps.sh test installs node-ws):\n  ` +
                  tried.join('\n  '));
}

export const WebSocket = globalThis.WebSocket ?? packagedWebSocket();
