// Runs inside stillstep.js before the program starts (emcc --pre-js).
// Keeps the data folder (SDL's preference path, under /libsdl) on IndexedDB:
// loads it before main runs, copies it back when the program asks (after a
// committed write) and when the page is hidden or closed. A browser that
// refuses storage (private mode) leaves the folder in memory: the game plays
// on, and the page is told once (Module.onStorageRefused).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  var folder = '/libsdl';
  var state = {syncing: false, again: false, refused: false};
  function refuse(why) {
    if (state.refused) return;
    state.refused = true;
    console.warn('saves: the browser refuses storage (' + why + '); playing on without saving');
    if (Module['onStorageRefused']) Module['onStorageRefused'](String(why));
  }
  FS.mkdir(folder);
  var canStore = false;
  try {
    canStore = typeof indexedDB !== 'undefined' && indexedDB !== null;
  } catch (e) {
    canStore = false;
  }
  if (!canStore) {
    refuse('no IndexedDB');
    return;
  }
  FS.mount(IDBFS, {}, folder);
  function sync() {
    if (state.refused) return;
    if (state.syncing) {
      state.again = true;
      return;
    }
    state.syncing = true;
    FS.syncfs(false, function(err) {
      state.syncing = false;
      if (err) {
        refuse(err);
        return;
      }
      Module['savesSynced'] = (Module['savesSynced'] || 0) + 1;
      if (state.again) {
        state.again = false;
        sync();
      }
    });
  }
  Module['syncSaves'] = sync;
  Module['savesSynced'] = 0;
  // True while a copy to IndexedDB runs or waits.
  Module['savesBusy'] = function() { return state.syncing || state.again; };
  addEventListener('pagehide', sync);
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') sync();
  });
  addRunDependency('stillstep-saves');
  FS.syncfs(true, function(err) {
    if (err) refuse(err);
    removeRunDependency('stillstep-saves');
  });
});
