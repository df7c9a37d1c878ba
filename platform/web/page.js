// The page's side of the browser backend: what platform/web/web_dom.hpp declares. Called on the
// page's main thread only. The page (index.html) holds a canvas with the id "picture", the
// ended notice with the id "notice", the line shown while the program loads, "loading", the
// on-screen keys with the id "keys" and the text for assistive technology with the id
// "screen-text"; its own script (index.js) has made them afresh before the program starts.

mergeInto(LibraryManager.library, {
  $webPage: {
    canvas: null,
    context: null,
    frame: null,
    placed: '',
    canvasElement: function() {
      if (!webPage.canvas) {
        webPage.canvas = document.getElementById('picture');
      }
      return webPage.canvas;
    },
    // How much WebKit zooms the page, which its devicePixelRatio leaves out where the other
    // engines fold it in: its window's width over the viewport's, in CSS pixels. Only the top
    // window can tell (a frame's outer width is its top window's); 1 there, and where the two
    // widths differ by no more than a rounding.
    hiddenZoom: function() {
      if (!/^Apple/.test(navigator.vendor || '') || window.top !== window) {
        return 1;
      }
      var viewport = window.visualViewport;
      var width = viewport ? viewport.width * viewport.scale : window.innerWidth;
      var outer = window.outerWidth;
      if (!(outer > 0) || !(width > 0) || Math.abs(outer - width) < 2) {
        return 1;
      }
      return outer / width;
    },
    // The picture shows: the line saying that the program loads goes.
    loaded: function() {
      var loading = document.getElementById('loading');
      if (loading) {
        loading.hidden = true;
      }
    },
  },

  web_page_put_pixels__deps: ['$webPage'],
  web_page_put_pixels: function(pixels, width, height) {
    if (!webPage.context) {
      webPage.context = webPage.canvasElement().getContext('2d', {alpha: false});
      webPage.frame = webPage.context.createImageData(width, height);
    }
    // The image keeps pixels of its own: the program's memory is never handed to the canvas.
    webPage.frame.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    webPage.context.putImageData(webPage.frame, 0, 0);
  },

  web_page_place_picture__deps: ['$webPage'],
  web_page_place_picture: function(x, y, width, height, smooth) {
    var placed = [x, y, width, height, smooth].join(' ');
    if (placed === webPage.placed) {
      return;
    }
    webPage.placed = placed;
    var style = webPage.canvasElement().style;
    style.left = x + 'px';
    style.top = y + 'px';
    style.width = width + 'px';
    style.height = height + 'px';
    style.imageRendering = smooth ? 'auto' : 'pixelated';
    style.visibility = 'visible';
    webPage.loaded();
    var notice = document.getElementById('notice');
    notice.style.top = (y + height) + 'px';
    var remark = document.getElementById('remark');
    remark.style.top = (y + height + (notice.hidden ? 0 : notice.offsetHeight)) + 'px';
  },

  // The on-screen keys take a side of the page when they show (index.html places them).
  $webPageKeys: {
    taken: function(side) {
      var keys = document.getElementById('keys');
      if (!keys || keys.hidden || keys.className !== side) {
        return 0;
      }
      return side === 'beside' ? keys.offsetWidth : keys.offsetHeight;
    },
  },

  web_page_keys_shown: function() {
    var keys = document.getElementById('keys');
    return keys && !keys.hidden ? 1 : 0;
  },

  web_page_area_width__deps: ['$webPageKeys'],
  web_page_area_width: function() {
    return Math.max(0, document.documentElement.clientWidth - webPageKeys.taken('beside'));
  },

  web_page_area_height__deps: ['$webPageKeys'],
  web_page_area_height: function() {
    var height = document.documentElement.clientHeight - webPageKeys.taken('below');
    // The lines below the picture: the ended notice, and the remark on the page's address.
    ['notice', 'remark'].forEach(function(id) {
      var line = document.getElementById(id);
      if (!line.hidden) {
        height -= line.offsetHeight;
      }
    });
    return Math.max(0, height);
  },

  // The display's pixels to a CSS pixel, the browser's zoom in it wherever the engine tells of it.
  web_page_device_pixel_ratio__deps: ['$webPage'],
  web_page_device_pixel_ratio: function() {
    return (window.devicePixelRatio || 1) * webPage.hiddenZoom();
  },

  web_page_watch_pixel_ratio: function() {
    var watch = function() {
      var ratio = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
      ratio.addEventListener('change', function() {
        watch();
        window.dispatchEvent(new Event('resize'));
      }, {once: true});
    };
    watch();
  },

  web_page_set_window_title: function(utf8) {
    document.title = UTF8ToString(utf8);
  },

  web_page_is_full_screen: function() {
    return document.fullscreenElement ? 1 : 0;
  },

  web_page_switch_full_screen: function() {
    // A frame that may not go full screen, or a browser that has none, has nothing to switch.
    if (!document.fullscreenEnabled || !document.documentElement.requestFullscreen) {
      return;
    }
    var done = document.fullscreenElement ? document.exitFullscreen()
                                          : document.documentElement.requestFullscreen();
    // A refusal of the request leaves the page as it is.
    done.catch(function(error) {
      console.warn('full screen: ' + error);
    });
  },

  web_page_show_end_notice: function() {
    var notice = document.getElementById('notice');
    notice.hidden = false;
    var button = notice.querySelector('button');
    button.onclick = function() {
      location.reload();
    };
    button.focus();
  },

  // The text grid's rows, one element each, in the live region that assistive technology
  // reads and announces as the rows change.
  $webPageText: {
    rows: [],
    row: function(row) {
      if (webPageText.rows.length === 0) {
        var region = document.getElementById('screen-text');
        // The program's own rows, whatever the region held before.
        region.textContent = '';
        for (var i = 0; i < 27; ++i) {
          webPageText.rows.push(region.appendChild(document.createElement('div')));
        }
      }
      return webPageText.rows[row - 1];
    },
  },

  web_page_address_answers: function(buffer, size) {
    var prefix = '#odgovori=';
    var hash = location.hash;
    if (hash.indexOf(prefix) !== 0) {
      return -1;
    }
    var answers = hash.slice(prefix.length);
    var length = lengthBytesUTF8(answers);
    if (length < size) {
      stringToUTF8(answers, buffer, size);
    }
    return length;
  },

  web_page_show_remark: function(utf8) {
    var remark = document.getElementById('remark');
    remark.textContent = UTF8ToString(utf8);
    remark.hidden = false;
    // The remark takes a line of the page.
    window.dispatchEvent(new Event('resize'));
  },

  // The control that copies the picture's address reads the answers from its own element.
  web_page_set_typed_answers: function(addressForm) {
    var share = document.getElementById('share');
    if (!share) {
      return;
    }
    if (addressForm) {
      share.dataset.answers = UTF8ToString(addressForm);
      share.disabled = false;
    } else {
      delete share.dataset.answers;
      share.disabled = true;
    }
  },

  web_page_set_text_row__deps: ['$webPageText'],
  web_page_set_text_row: function(row, utf8) {
    var element = webPageText.row(row);
    if (element) {
      element.textContent = UTF8ToString(utf8);
    }
  },
});
