// The page's own script (index.html), in a file of its own so that a site's policy that allows
// only its own scripts lets it run; the page of one file holds it inside, after the program.
// It starts the program, says what the page says when the program cannot run, shows the
// on-screen keys on a device without a keyboard, and saves, records and shares the picture.
//
// Its start makes the page's state from nothing: a copy of the page saved by a browser holds
// the document as it was then (the program's script added to it, the ended notice, the rows of
// the text for assistive technology, the keys hidden or shown), and opens as a fresh start all
// the same. Loading the program's script runs nothing: it only defines oscilloscopeProgram,
// which this script calls once, so a script element that a saved copy still holds changes
// nothing. Plain old script throughout, so that a browser too old for the program still runs
// this far and says so.
(function() {
  'use strict';

  // Marks the document as one whose script runs (index.css hides the line saying that it does
  // not, and everything else until `makeFresh` has run).
  document.documentElement.className = 'runs';

  var canRun = typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
  // The element of this script, beside which the program's script stands; none in the page of
  // one file, whose program is already defined.
  var own = document.currentScript;
  var programScript = null;
  var programArrived = false;
  var documentParsed = false;
  var started = false;

  var problems = {
    noWebAssembly: 'Ovaj pregledač ne može da pokrene program: ne podržava WebAssembly. ' +
                   'Otvorite stranicu u novijem pregledaču (Chrome, Firefox, Edge ili Safari).',
    missingScript: 'Program ne može da se učita: datoteka oscilloscope.js nedostaje ili ju je ' +
                   'pregledač blokirao. Ona mora da stoji u istoj fascikli kao ova stranica; ' +
                   'datoteka oscilloscope.html sadrži ceo program i radi i sama.',
    refused: 'Pregledač nije dozvolio programu da se pokrene. Pokušajte u drugom pregledaču, ' +
             'ili preuzmite datoteku oscilloscope.html i otvorite je sa diska.',
    stopped: 'Program je prekinut zbog greške. Ponovo učitajte stranicu.',
  };

  // The page's parts are there, and may show: the line saying that the program loads among
  // them, while its script still loads.
  document.addEventListener('DOMContentLoaded', function() {
    makeFresh();
    loadProgram();
    keys.listen();
    tools.listen();
    documentParsed = true;
    start();
  });

  // The program's script, beside this one, once the document is parsed: a saved copy's own
  // element of it has run by then and defined the program, and a second load of the same file
  // while the first still ran once left a Firefox with a load event that never came. The page's
  // file is small, so its parsing delays the script by nothing a user could see.
  function loadProgram() {
    if (!canRun || typeof oscilloscopeProgram === 'function') {
      programArrived = true;
      return;
    }
    programScript = document.createElement('script');
    programScript.src = new URL('oscilloscope.js', own && own.src ? own.src : location.href).href;
    programScript.onload = programScript.onerror = function() {
      programArrived = true;
      start();
    };
    document.head.appendChild(programScript);
  }

  function element(id) {
    return document.getElementById(id);
  }

  // Every part of the page that the program or this script changes, as the page's file has it.
  function makeFresh() {
    document.title = 'Osciloskop';
    var canvas = element('picture');
    canvas.style.cssText = '';
    // Setting the size clears whatever the canvas holds.
    canvas.width = 640;
    canvas.height = 380;
    element('screen-text').textContent = '';
    var keys = element('keys');
    keys.hidden = true;
    keys.className = '';
    var notice = element('notice');
    notice.hidden = true;
    notice.style.cssText = '';
    element('loading').hidden = !canRun;
    element('tools').hidden = true;
    var remark = element('remark');
    remark.hidden = true;
    remark.textContent = '';
    remark.style.cssText = '';
    var share = element('share');
    delete share.dataset.answers;
    var toolButtons = document.querySelectorAll('[data-tool]');
    for (var t = 0; t < toolButtons.length; ++t) {
      toolButtons[t].disabled = toolButtons[t].getAttribute('data-tool') === 'share';
      toolButtons[t].removeAttribute('aria-pressed');
    }
    var problem = element('problem');
    problem.hidden = true;
    problem.textContent = '';
    // Scripts that a saved copy holds besides this one and the program's have run by now, and
    // did nothing but define the program again.
    var scripts = document.querySelectorAll('script[src]');
    for (var i = 0; i < scripts.length; ++i) {
      if (scripts[i] !== own && scripts[i] !== programScript) {
        scripts[i].parentNode.removeChild(scripts[i]);
      }
    }
    document.documentElement.className = 'runs fresh';
  }

  // What the page says when the program cannot run, in place of the program. Only the first
  // problem shows: it is the one the user can do something about.
  function showProblem(text) {
    var problem = element('problem');
    if (!problem.hidden) {
      return;
    }
    element('loading').hidden = true;
    problem.textContent = text;
    problem.hidden = false;
    keys.update();
    tools.update();
  }

  // Once the document is there and the program's script has loaded or failed to.
  function start() {
    if (!documentParsed || !programArrived || started) {
      return;
    }
    started = true;
    if (!canRun) {
      showProblem(problems.noWebAssembly);
      return;
    }
    // A saved copy's own element of the program's script may have defined it where this
    // script's found no file.
    if (typeof oscilloscopeProgram !== 'function') {
      showProblem(problems.missingScript);
      return;
    }
    var running = false;
    oscilloscopeProgram({
      onRuntimeInitialized: function() {
        running = true;
        keys.programRuns();
        tools.programRuns();
      },
      onAbort: function() {
        showProblem(running ? problems.stopped : problems.refused);
      },
    }).then(null, function() {
      // The page says so already.
    });
  }

  // The on-screen keys: each press is the key-down and key-up a keyboard would send, so that it
  // takes the same way into the program as a key of a keyboard. They show on a device whose
  // pointer is a finger, and from the first touch on any other, while the program runs: never
  // over what the page says in its place, nor after it has ended. page.js keeps the picture out
  // of their place.
  var keys = (function() {
    // The key panel's sizes as the style gives them, in CSS pixels.
    var belowHeight = 330;
    var besideWidth = 200;
    var wanted = false;
    var runs = false;

    function place() {
      var panel = element('keys');
      if (panel.hidden) {
        return;
      }
      var width = document.documentElement.clientWidth;
      var height = document.documentElement.clientHeight;
      var belowScale = Math.min(width / 640, (height - belowHeight) / 380);
      var besideScale = Math.min((width - besideWidth) / 640, height / 380);
      panel.className = besideScale > belowScale ? 'beside' : 'below';
      element('notice').style.right = besideScale > belowScale ? besideWidth + 'px' : '0';
    }

    function update() {
      var panel = element('keys');
      var show = wanted && runs && element('notice').hidden && element('problem').hidden;
      if (show === !panel.hidden) {
        return;
      }
      panel.hidden = !show;
      if (show) {
        place();
      } else {
        element('notice').style.right = '0';
      }
      // The keys hold the picture's tools too, which then leave the corner of the picture.
      tools.update();
      // The program fits the picture to what the keys leave of the page.
      window.dispatchEvent(new Event('resize'));
    }

    function want() {
      wanted = true;
      update();
    }

    function listen() {
      var panel = element('keys');
      // Placed again before the program fits the picture to the page: this listener comes
      // first.
      window.addEventListener('resize', place);
      panel.addEventListener('click', function(event) {
        var button = event.target.closest('button');
        if (!button || button.hasAttribute('data-tool')) {
          return;
        }
        var init = {
          code: button.dataset.code, key: button.dataset.key,
          shiftKey: button.hasAttribute('data-shift'), bubbles: true, cancelable: true,
        };
        window.dispatchEvent(new KeyboardEvent('keydown', init));
        window.dispatchEvent(new KeyboardEvent('keyup', init));
      });
      // A key keeps no focus: the focus stays where the keyboard's keys go.
      panel.addEventListener('mousedown', function(event) {
        event.preventDefault();
      });
      if (window.matchMedia('(pointer: coarse)').matches) {
        wanted = true;
      }
      window.addEventListener('touchstart', want, {passive: true});
      // Once the program has ended, the keys have nothing left to do.
      new MutationObserver(update).observe(element('notice'),
                                           {attributes: true, attributeFilter: ['hidden']});
    }

    return {
      listen: listen,
      update: update,
      shown: function() {
        return !element('keys').hidden;
      },
      programRuns: function() {
        runs = true;
        update();
      },
    };
  })();

  // The picture's tools: a PNG of the canvas as it stands, through the browser's own encoder; a
  // recording of the canvas through the browser's own video encoder (MediaRecorder); and the
  // address that types the same answers again (#odgovori=...), which the program keeps up to
  // date in the share control's data-answers. Each shows in the corner while the program runs,
  // and on the on-screen keys when they show.
  var tools = (function() {
    // A recording stops by itself after this long.
    var longestRecordingMs = 60000;
    var runs = false;
    var recorder = null;
    var recordingTimer = 0;
    var repaintTimer = 0;

    function pad(n) {
      return (n < 10 ? '0' : '') + n;
    }

    // osciloskop-2026-12-20-143005, as the desktop program names its files.
    function fileName(extension) {
      var d = new Date();
      return 'osciloskop-' + d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' +
             pad(d.getDate()) + '-' + pad(d.getHours()) + pad(d.getMinutes()) +
             pad(d.getSeconds()) + '.' + extension;
    }

    function download(blob, name) {
      var link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      link.hidden = true;
      document.body.appendChild(link);
      link.click();
      document.body.removeChild(link);
      // Long enough for any browser to have read it.
      setTimeout(function() {
        URL.revokeObjectURL(link.href);
      }, 60000);
    }

    function save() {
      element('picture').toBlob(function(blob) {
        if (blob) {
          download(blob, fileName('png'));
        }
      }, 'image/png');
    }

    function canRecord() {
      return typeof MediaRecorder === 'function' &&
             typeof HTMLCanvasElement.prototype.captureStream === 'function';
    }

    function videoType() {
      var types = ['video/webm;codecs=vp9', 'video/webm;codecs=vp8', 'video/webm', 'video/mp4'];
      for (var i = 0; i < types.length; ++i) {
        if (MediaRecorder.isTypeSupported(types[i])) {
          return types[i];
        }
      }
      return '';
    }

    function markRecording(on) {
      var buttons = document.querySelectorAll('[data-tool="record"]');
      for (var i = 0; i < buttons.length; ++i) {
        buttons[i].setAttribute('aria-pressed', on ? 'true' : 'false');
        buttons[i].textContent = on ? 'Zaustavi' : 'Snimi';
      }
    }

    function record() {
      if (recorder) {
        recorder.stop();
        return;
      }
      var stream = element('picture').captureStream(30);
      var type = videoType();
      var chunks = [];
      try {
        recorder = type ? new MediaRecorder(stream, {mimeType: type}) : new MediaRecorder(stream);
      } catch (error) {
        recorder = null;
        return;
      }
      recorder.ondataavailable = function(event) {
        if (event.data && event.data.size > 0) {
          chunks.push(event.data);
        }
      };
      recorder.onstop = function() {
        var mime = recorder.mimeType || type || 'video/webm';
        clearTimeout(recordingTimer);
        clearInterval(repaintTimer);
        stream.getTracks().forEach(function(track) {
          track.stop();
        });
        recorder = null;
        markRecording(false);
        download(new Blob(chunks, {type: mime}), fileName(/mp4/.test(mime) ? 'mp4' : 'webm'));
      };
      recorder.start(1000);
      // A canvas gives the stream a frame only when it is drawn, and a still picture (at a
      // prompt, in the pause) would leave the video empty: it is drawn again, as it is, ten
      // times a second.
      var canvas = element('picture');
      var context = canvas.getContext('2d');
      repaintTimer = setInterval(function() {
        context.drawImage(canvas, 0, 0);
      }, 100);
      recordingTimer = setTimeout(function() {
        if (recorder) {
          recorder.stop();
        }
      }, longestRecordingMs);
      markRecording(true);
    }

    function say(text, address) {
      var remark = element('remark');
      remark.textContent = text;
      if (address) {
        var field = document.createElement('input');
        field.type = 'text';
        field.readOnly = true;
        field.value = address;
        field.setAttribute('aria-label', 'Adresa');
        remark.appendChild(field);
      }
      remark.hidden = false;
      // The remark takes a line below the picture.
      window.dispatchEvent(new Event('resize'));
      return remark;
    }

    function share() {
      var answers = element('share').dataset.answers;
      if (!answers) {
        return;
      }
      var address = location.href.split('#')[0] + '#odgovori=' + answers;
      var copied = function() {
        say('Adresa koja otkuca iste odgovore je kopirana:', address);
      };
      var shown = function() {
        say('Kopirajte adresu koja otkuca iste odgovore:', address).querySelector('input')
            .select();
      };
      if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(address).then(copied, shown);
      } else {
        shown();
      }
    }

    function update() {
      var bar = element('tools');
      bar.hidden = !runs || !element('problem').hidden || keys.shown();
      var recordButtons = document.querySelectorAll('[data-tool="record"]');
      for (var i = 0; i < recordButtons.length; ++i) {
        recordButtons[i].hidden = !canRecord();
      }
      fit();
    }

    // The corner's tools stand in the black to the right of the picture, never over it: where
    // the page leaves too little there (a frame of the picture's own size, say), they keep out
    // of sight, and the picture keeps every pixel.
    function fit() {
      var bar = element('tools');
      if (bar.hidden) {
        return;
      }
      var picture = element('picture');
      var right = picture.getBoundingClientRect().right;
      var room = document.documentElement.clientWidth - right;
      bar.classList.toggle('no-room', room < bar.offsetWidth + 8);
    }

    function listen() {
      document.addEventListener('click', function(event) {
        var button = event.target.closest('[data-tool]');
        if (!button || button.disabled) {
          return;
        }
        var tool = button.getAttribute('data-tool');
        if (tool === 'save') {
          save();
        } else if (tool === 'record') {
          record();
        } else if (tool === 'share') {
          share();
        }
      });
      // The program tells the share control when there is something to share; the key's copy
      // of it follows.
      new MutationObserver(function() {
        var key = document.querySelector('#keys [data-tool="share"]');
        key.disabled = element('share').disabled;
      }).observe(element('share'), {attributes: true, attributeFilter: ['disabled']});
      // A tool keeps no focus: keys go on to the program.
      element('tools').addEventListener('mousedown', function(event) {
        event.preventDefault();
      });
      // The program places the picture through its style, whenever the page changes size.
      new MutationObserver(fit).observe(element('picture'),
                                        {attributes: true, attributeFilter: ['style']});
    }

    return {
      listen: listen,
      update: update,
      programRuns: function() {
        runs = true;
        update();
      },
    };
  })();
})();
