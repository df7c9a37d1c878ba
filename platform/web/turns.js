// The page's one thread, shared by the simulator and the page's events: what
// platform/web/web_turns.hpp declares. Each wait unwinds the simulator's stack (Asyncify) and
// hands the thread back to the browser's event loop; its end rewinds the stack from a task of
// its own, never from inside another call into the program.

mergeInto(LibraryManager.library, {
  $webTurns: {
    channel: null,
    queued: [],
    // The wait ringing would end; null when the simulator is not waiting for a ring.
    ringing: null,
    // The turn the simulator gave, which a ring ends early; null when it gave none.
    giving: null,
    // Runs `resume` as a task of its own, after the events that wait before it. A message to the
    // page's own port, unlike a timer set from a timer, is never held back 4 ms.
    soon: function(resume) {
      if (!webTurns.channel) {
        webTurns.open();
        // A page kept in the back-forward cache may lose the messages that were on their way
        // when it was put there (Firefox does), and each resume queued for one would wait for
        // ever: a page shown from the cache posts one afresh, on a channel of its own, for every
        // resume still queued.
        window.addEventListener('pageshow', function(event) {
          if (event.persisted) {
            webTurns.open();
            webTurns.queued.forEach(function() {
              webTurns.channel.port2.postMessage(0);
            });
          }
        });
      }
      webTurns.queued.push(resume);
      webTurns.channel.port2.postMessage(0);
    },
    // From now on the turns' messages go to a new channel; one still on its way to an older
    // channel runs nothing.
    open: function() {
      var channel = new MessageChannel();
      channel.port1.onmessage = function() {
        if (channel === webTurns.channel && webTurns.queued.length > 0) {
          webTurns.queued.shift()();
        }
      };
      if (webTurns.channel) {
        webTurns.channel.port1.close();
      }
      webTurns.channel = channel;
    },
  },

  web_turns_give__deps: ['$webTurns'],
  web_turns_give: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      webTurns.giving = wakeUp;
      webTurns.soon(function() {
        if (webTurns.giving === wakeUp) {
          webTurns.giving = null;
          wakeUp();
        }
      });
    });
  },

  web_turns_wait_for_ring__deps: ['$webTurns'],
  web_turns_wait_for_ring: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      webTurns.ringing = wakeUp;
    });
  },

  web_turns_ring__deps: ['$webTurns'],
  web_turns_ring: function() {
    var wakeUp = webTurns.ringing;
    if (wakeUp) {
      webTurns.ringing = null;
      webTurns.soon(wakeUp);
    }
    // A simulator that gave its turn goes on as soon as the callback has returned, in the same
    // task: a browser may hold the other tasks back after a key until it has drawn a frame,
    // and the key would wait for that frame and miss it. The message the turn waits for then
    // finds it gone on.
    wakeUp = webTurns.giving;
    if (wakeUp) {
      webTurns.giving = null;
      queueMicrotask(wakeUp);
    }
  },

  web_turns_sleep_for_good: function() {
    return Asyncify.handleSleep(function() {});
  },
});
