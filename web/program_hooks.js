// Part of the program's own script, run before it starts: the folder the
// price file lives in, kept in the browser's IndexedDB, and word to the page
// when the program has ended. The page defines Module.loomledgerPage.

// The program's current folder, and so where "weavery.dat" lives.
var loomledgerFolder = '/loomledger';

// A browser with storage turned off has no IndexedDB at all, which IDBFS
// would take for a fault of its own and stop the program.
var loomledgerStoreExists = typeof indexedDB != 'undefined' && !!indexedDB;

Module['preRun'] = [function () {
  // The program writes its output to the page itself; what it says on
  // standard error goes to the terminal alone.
  FS.init(null, null, function (byte) {
    if (byte !== null) Module.loomledgerPage.showError(byte);
  });
  FS.mkdir(loomledgerFolder);
  FS.mount(IDBFS, {}, loomledgerFolder);
  FS.chdir(loomledgerFolder);
  // The program starts once the folder is read in. Where the browser keeps
  // no store it starts with an empty folder; its saves then fail and say so.
  if (!loomledgerStoreExists) return;
  addRunDependency('loomledgerFolder');
  FS.syncfs(true, function () {
    removeRunDependency('loomledgerFolder');
  });
}];

// A program that waits on the page ends only after run() has returned.
Module['postRun'] = [function () {
  Asyncify.whenDone().then(function (status) {
    Module.loomledgerPage.ended(status);
  });
}];

Module.loomledgerStore = {
  path: loomledgerFolder + '/weavery.dat',

  // The price file's bytes, or null when there is none.
  read: function () {
    try {
      return FS.readFile(this.path);
    } catch (error) {
      return null;
    }
  },

  // Puts `bytes` in the price file's place and keeps it: true once kept.
  replace: function (bytes) {
    FS.writeFile(this.path, bytes);
    FS.chmod(this.path, 420 /* 0644 */);
    return this.keep();
  },

  // Writes the folder back to the browser's store: true once kept.
  keep: function () {
    if (!loomledgerStoreExists) return Promise.resolve(false);
    return new Promise(function (resolve) {
      FS.syncfs(false, function (error) {
        resolve(!error);
      });
    });
  },
};
