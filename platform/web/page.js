// The page's side of the browser backend: what display/web_dom.hpp declares. Called on the
// page's main thread only. The page (index.html) holds a canvas with the id "picture", the
// ended notice with the id "notice" and the line shown while the program loads, "loading".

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
  },

  web_page_area_width: function() {
    return document.documentElement.clientWidth;
  },

  web_page_area_height: function() {
    var notice = document.getElementById('notice');
    var height = document.documentElement.clientHeight;
    return notice.hidden ? height : Math.max(0, height - notice.offsetHeight);
  },

  web_page_device_pixel_ratio: function() {
    return window.devicePixelRatio || 1;
  },

  web_page_set_title: function(utf8) {
    document.title = UTF8ToString(utf8);
  },

  web_page_is_full_screen: function() {
    return document.fullscreenElement ? 1 : 0;
  },

  web_page_switch_full_screen: function() {
    var done = document.fullscreenElement ? document.exitFullscreen()
                                          : document.documentElement.requestFullscreen();
    // A refusal (no full screen in this browser or frame) leaves the page as it is.
    done.catch(function(error) {
      console.warn('full screen: ' + error);
    });
  },

  web_page_show_end_notice: function() {
    var notice = document.getElementById('notice');
    notice.hidden = false;
    notice.querySelector('button').onclick = function() {
      location.reload();
    };
  },
});
