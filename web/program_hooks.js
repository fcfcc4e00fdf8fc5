// Part of the program's own script, run before it starts: the store the
// price file lives in, the browser's IndexedDB, and word to the page when
// the program has ended. The page defines Module.loomledgerPage.

// The program's own folder, where the store keeps a file the program names
// without one, as "weavery.dat".
var loomledgerFolder = '/loomledger';

// A program that waits on the page ends only after run() has returned.
Module['postRun'] = [function () {
  Asyncify.whenDone().then(function (status) {
    Module.loomledgerPage.ended(status);
  });
}];

// The store is read at every load and written at every save, as a native
// program reads and writes the disk: every tab of the page shares it, and
// the last save of any of them is what the next load of any of them finds.
// Nothing of it is kept in the page in between. Its database and records
// are those the earlier editions kept through emscripten's IDBFS (a
// database named after the folder, one record per path), so that prices
// saved by them load, and theirs load what this one saves.
Module.loomledgerStore = {
  path: loomledgerFolder + '/weavery.dat',

  // The whole path the store keeps the file `path` under: the default
  // file's when none is given.
  keyOf: function (path) {
    if (!path) return this.path;
    return path.startsWith('/') ? path : loomledgerFolder + '/' + path;
  },

  // The database's version: IDBFS's own schema number (its DB_VERSION),
  // which it opened the database at, upgrading any lower one. IndexedDB
  // refuses to open a database at a lower version than it has (a
  // VersionError): were this one to raise it, the earlier editions could no
  // longer open the store; were it lower, this one could not open theirs.
  version: 21,

  // The database, opened for one transaction, or null where the browser
  // keeps no store (storage turned off takes IndexedDB away altogether).
  open: function () {
    if (typeof indexedDB == 'undefined' || !indexedDB) return Promise.resolve(null);
    return new Promise(function (resolve, reject) {
      const request = indexedDB.open(loomledgerFolder, Module.loomledgerStore.version);
      request.onupgradeneeded = function () {
        const files = request.result.objectStoreNames.contains('FILE_DATA')
          ? request.transaction.objectStore('FILE_DATA')
          : request.result.createObjectStore('FILE_DATA');
        if (!files.indexNames.contains('timestamp')) {
          files.createIndex('timestamp', 'timestamp', { unique: false });
        }
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        reject(request.error);
      };
      request.onblocked = function () {
        reject(new Error('the store is being upgraded elsewhere'));
      };
    });
  },

  // One request on the files, settled once its transaction has ended.
  request: async function (mode, makeRequest) {
    const database = await this.open();
    if (database === null) return null;
    try {
      return await new Promise(function (resolve, reject) {
        const transaction = database.transaction(['FILE_DATA'], mode);
        const request = makeRequest(transaction.objectStore('FILE_DATA'));
        transaction.oncomplete = function () {
          resolve({ result: request.result });
        };
        transaction.onerror = transaction.onabort = function () {
          reject(transaction.error || new Error('the store stopped'));
        };
      });
    } finally {
      database.close();
    }
  },

  // The bytes of the file at `path` as the store holds them now, or null
  // when there is none; rejects when the store cannot be read.
  read: async function (path) {
    const done = await this.request('readonly', function (files) {
      return files.get(Module.loomledgerStore.keyOf(path));
    });
    const record = done && done.result;
    // The earlier editions kept the bytes as the view of the program's
    // memory they were in: an Int8Array.
    if (!record || !ArrayBuffer.isView(record.contents)) return null;
    const contents = record.contents;
    return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
  },

  // Puts `bytes` in the file's place, whole or not at all: true once kept.
  write: async function (bytes, path) {
    const record = { timestamp: new Date(), mode: 33188 /* a file, 0644 */, contents: bytes };
    try {
      return (await this.request('readwrite', function (files) {
        return files.put(record, Module.loomledgerStore.keyOf(path));
      })) !== null;
    } catch (error) {
      return false;
    }
  },
};
