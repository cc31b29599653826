// The page around Stillstep's browser build: checks for WebGL2, downloads
// the program and its data with a loading bar, fits the portrait canvas to
// the window, shows clear messages for failures and notices, and keeps the
// markers that tests and tools read in window.stillstep:
//   frame       the last frame the game ran (0 before the first)
//   loaded      true once the first frame has run (firstFrameMs: when, from
//               the start of navigation)
//   failed      the failure message shown, or null
//   notices     the notices shown, in order
//   status()    the game's status (JSON of the report so far and live values)
//   quality     the automatic quality step: {scale, steps: [{frame, fps, scale}]}
// Arguments for the game may be given in the address: ?arg=--stage&arg=30;
// ?quality=full keeps the full resolution whatever the frame rate.
'use strict';

(function() {
  var ASPECT = 9 / 16;  // portrait, width over height
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = loading.querySelector('.fill');
  var message = document.getElementById('message');
  var notice = document.getElementById('notice');
  var markers = window.stillstep = window.stillstep || {};
  markers.frame = 0;
  markers.loaded = false;
  markers.failed = null;
  markers.notices = [];
  markers.status = function() {
    if (typeof Module === 'undefined' || !Module.calledRun || !Module._PageStatus) return null;
    return JSON.parse(UTF8ToString(Module._PageStatus()));
  };

  // Automatic quality: a device too slow for the game's 60 frames per second
  // draws fewer pixels. Over each 120 frames after the first 60, below 50
  // frames per second, the canvas's pixels per CSS pixel drop a step (the
  // device's ratio times 1, 0.75, then 0.5); the browser scales the picture
  // up. It never steps back up, so it cannot swing. SDL sizes the canvas from
  // devicePixelRatio on each resize, so the page answers that with the step.
  var quality = markers.quality = {scale: 1, steps: []};
  var QUALITY_SCALES = [1, 0.75, 0.5];
  var autoQuality = !/[?&]quality=full(&|$)/.test(location.search);
  var deviceRatio = window.devicePixelRatio || 1;
  try {
    Object.defineProperty(window, 'devicePixelRatio', {
      configurable: true,
      get: function() { return deviceRatio * quality.scale; },
    });
  } catch (e) {
    autoQuality = false;
  }
  var windowStart = null;
  function watchFrameRate(frame) {
    if (!autoQuality || frame < 60) return;
    var now = performance.now();
    if (windowStart === null) {
      windowStart = {frame: frame, time: now};
      return;
    }
    if (frame - windowStart.frame < 120) return;
    var fps = 1000 * (frame - windowStart.frame) / (now - windowStart.time);
    windowStart = {frame: frame, time: now};
    var next = QUALITY_SCALES.indexOf(quality.scale) + 1;
    if (fps >= 50 || next >= QUALITY_SCALES.length) return;
    quality.scale = QUALITY_SCALES[next];
    quality.steps.push({frame: frame, fps: Math.round(fps * 10) / 10, scale: quality.scale});
    console.log('quality: ' + fps.toFixed(1) + ' frames per second; drawing at ' + quality.scale +
                ' of the device pixel ratio');
    window.dispatchEvent(new Event('resize'));
  }

  function fail(text) {
    if (markers.failed) return;
    markers.failed = text;
    loading.hidden = true;
    canvas.style.visibility = 'hidden';
    message.textContent = text;
    message.hidden = false;
    console.error('stillstep: ' + text);
  }

  function showNotice(text) {
    markers.notices.push(text);
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(function() { notice.hidden = true; }, 6000);
  }

  // The largest 9:16 box in the window, centred; the canvas's pixels follow
  // the device's pixel ratio (SDL reads the CSS size on resize).
  function fit() {
    var w = window.innerWidth, h = window.innerHeight;
    var cssW = Math.min(w, h * ASPECT), cssH = cssW / ASPECT;
    cssW = Math.floor(cssW);
    cssH = Math.floor(cssH);
    canvas.style.width = cssW + 'px';
    canvas.style.height = cssH + 'px';
    canvas.style.left = Math.floor((w - cssW) / 2) + 'px';
    canvas.style.top = Math.floor((h - cssH) / 2) + 'px';
  }
  fit();
  window.addEventListener('resize', fit);
  // Long presses, drags and double taps belong to the game.
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'].forEach(function(type) {
    document.addEventListener(type, function(e) { e.preventDefault(); }, {passive: false});
  });
  document.addEventListener('touchmove', function(e) { e.preventDefault(); }, {passive: false});
  document.addEventListener('keydown', function(e) {
    if (e.code === 'Space' || e.key === ' ') e.preventDefault();
  });
  canvas.addEventListener('pointerdown', function() { canvas.focus(); });

  function hasWebGl2() {
    try {
      var probe = document.createElement('canvas');
      return !!(window.WebGL2RenderingContext && probe.getContext('webgl2'));
    } catch (e) {
      return false;
    }
  }
  if (!hasWebGl2()) {
    fail('Stillstep needs WebGL 2, which this browser does not offer or has turned off.\n' +
         'Try a current Chrome, Firefox or Safari, with hardware acceleration on.');
    return;
  }

  window.addEventListener('error', function(e) {
    fail('Stillstep stopped: ' + (e.message || 'an error in the page') + '\nReload the page to try again.');
  });
  window.addEventListener('unhandledrejection', function(e) {
    fail('Stillstep stopped: ' + (e.reason && e.reason.message ? e.reason.message : String(e.reason)) +
         '\nReload the page to try again.');
  });

  // Downloads one file with progress; resolves to its bytes.
  var progress = {};
  function showProgress() {
    var loaded = 0, total = 0;
    Object.keys(progress).forEach(function(k) {
      loaded += progress[k].loaded;
      total += progress[k].total;
    });
    var percent = total > 0 ? Math.min(100, Math.round(100 * loaded / total)) : 0;
    fill.style.width = percent + '%';
    loading.setAttribute('aria-valuenow', String(percent));
  }
  function download(name, guess) {
    progress[name] = {loaded: 0, total: guess};
    return fetch(name).then(function(response) {
      if (!response.ok) throw new Error('could not load ' + name + ' (HTTP ' + response.status + ')');
      var length = Number(response.headers.get('Content-Length'));
      if (length > 0) progress[name].total = length;
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [], received = 0;
      function pump() {
        return reader.read().then(function(step) {
          if (step.done) {
            var bytes = new Uint8Array(received), at = 0;
            parts.forEach(function(p) { bytes.set(p, at); at += p.length; });
            return bytes.buffer;
          }
          parts.push(step.value);
          received += step.value.length;
          progress[name].loaded = received;
          if (received > progress[name].total) progress[name].total = received;
          showProgress();
          return pump();
        });
      }
      return pump();
    }, function(e) {
      throw new Error('could not load ' + name + ' (' + e.message + ')');
    });
  }

  function gameArguments() {
    return new URLSearchParams(location.search).getAll('arg');
  }

  Promise.all([download('stillstep.wasm', 3000000), download('stillstep.data', 1000000)]).then(function(files) {
    window.Module = {
      canvas: canvas,
      arguments: gameArguments(),
      wasmBinary: files[0],
      getPreloadedPackage: function(name) { return /stillstep\.data$/.test(name) ? files[1] : null; },
      print: function(text) { console.log(text); },
      printErr: function(text) {
        // The program says "stillstep: ..." only when it cannot start or go on.
        if (/^stillstep: /.test(text)) {
          fail('Stillstep could not start: ' + text.substring(11) + '\nReload the page to try again.');
        }
        if (/^\[ERROR\]/.test(text)) console.error(text);
        else if (/^\[WARN\]/.test(text)) console.warn(text);
        else console.log(text);
      },
      onStorageRefused: function() {
        showNotice('This browser window does not keep saved data: you can play, but progress will not be saved.');
      },
      onAbort: function(what) {
        var text = String(what || '');
        fail(/memory|OOM/i.test(text)
                 ? 'Stillstep ran out of memory. Close other tabs and reload the page.'
                 : 'Stillstep stopped: ' + text + '\nReload the page to try again.');
      },
      onRuntimeInitialized: function() {
        loading.hidden = true;
      },
      // The engine calls it after every frame it ran.
      onFrame: function(frame) { markers.onFrame(frame); },
    };
    markers.onFrame = function(frame) {
      markers.frame = frame;
      watchFrameRate(frame);
      if (!markers.loaded) {
        markers.loaded = true;
        markers.firstFrameMs = performance.now();  // since navigation started
        canvas.focus();
      }
    };
    var script = document.createElement('script');
    script.src = 'stillstep.js';
    script.onerror = function() { fail('Stillstep could not start: could not load stillstep.js.\nReload the page to try again.'); };
    document.body.appendChild(script);
  }).catch(function(e) {
    fail('Stillstep could not start: ' + e.message + '.\nCheck the connection and reload the page.');
  });
})();
