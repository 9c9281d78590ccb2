// @ts-check
// The page's half of the browser preview's localStorage and sessionStorage
// (preview/storage.js keeps the workspace's): two Storage objects of the
// project's own, filled from the areas' contents the render was given,
// whose writes go back to the workspace by message. Apart from the
// workspace's half, which reaches the open project's storage, so that the
// runtime that the page is given loads nothing of it.

// How much one area holds, counted as browsers count it: the UTF-16 code
// units of every key and value. A write past it throws
// QuotaExceededError in the page, as a full area of a browser does.
export const PREVIEW_STORAGE_LIMIT = 5 * 1024 * 1024;

// Runs in the previewed page, with the runtime's channel, the areas'
// contents and the limit of each: the page gets its source text on one line
// (preview/runtime.js says what that forbids).
export function storageRuntime(runtime, contents, limit) {
  var hasOwn = Object.prototype.hasOwnProperty;
  var make = function (area, start) {
    var items = Object.create(null);
    var used = 0;
    Object.keys(start || {}).forEach(function (key) {
      items[key] = String(start[key]);
      used += key.length + items[key].length;
    });
    var write = function (op, key, value) {
      runtime.post({ type: runtime.types.storage, area: area, op: op, key: key, value: value });
    };
    var has = function (key) {
      return hasOwn.call(items, key);
    };
    var method = function (run) {
      return { value: run, writable: true, configurable: true, enumerable: true };
    };
    /* Storage.prototype sits under the methods, so the object is a Storage
       to instanceof and to Object.prototype.toString; its own methods
       would refuse this object, so they are shadowed. */
    var methods = Object.create(typeof Storage === 'function' ? Storage.prototype : Object.prototype, {
      length: {
        get: function () {
          return Object.keys(items).length;
        },
        configurable: true,
        enumerable: true,
      },
      key: method(function (index) {
        var keys = Object.keys(items);
        var at = Number(index) >>> 0;
        return at < keys.length ? keys[at] : null;
      }),
      getItem: method(function (key) {
        key = String(key);
        return has(key) ? items[key] : null;
      }),
      setItem: method(function (key, value) {
        key = String(key);
        value = String(value);
        var next = used - (has(key) ? key.length + items[key].length : 0) + key.length + value.length;
        if (next > limit) {
          throw new DOMException("Failed to execute 'setItem' on 'Storage': Setting the value of '" + key + "' exceeded the quota.", 'QuotaExceededError');
        }
        if (has(key) && items[key] === value) return;
        items[key] = value;
        used = next;
        write('set', key, value);
      }),
      removeItem: method(function (key) {
        key = String(key);
        if (!has(key)) return;
        used -= key.length + items[key].length;
        delete items[key];
        write('remove', key);
      }),
      clear: method(function () {
        if (Object.keys(items).length === 0) return;
        items = Object.create(null);
        used = 0;
        write('clear');
      }),
    });
    /* Items are properties of the object too, as in a browser:
       localStorage.todos, Object.keys(localStorage), delete
       localStorage.todos. A name of a method reads the method. */
    return new Proxy(Object.create(methods), {
      get: function (target, name) {
        if (typeof name === 'symbol' || name in methods) return methods[name];
        return has(name) ? items[name] : undefined;
      },
      set: function (target, name, value) {
        if (typeof name === 'symbol') return Reflect.set(target, name, value);
        methods.setItem(name, value);
        return true;
      },
      deleteProperty: function (target, name) {
        if (typeof name !== 'symbol') methods.removeItem(name);
        return true;
      },
      has: function (target, name) {
        return (typeof name !== 'symbol' && has(name)) || name in methods;
      },
      ownKeys: function () {
        return Object.keys(items);
      },
      getOwnPropertyDescriptor: function (target, name) {
        if (typeof name === 'symbol' || !has(name)) return undefined;
        return { value: items[name], writable: true, enumerable: true, configurable: true };
      },
      defineProperty: function (target, name, descriptor) {
        if (typeof name === 'symbol' || !('value' in descriptor)) return false;
        methods.setItem(name, descriptor.value);
        return true;
      },
      getPrototypeOf: function () {
        return methods;
      },
    });
  };
  var give = function (name, storage) {
    try {
      Object.defineProperty(window, name, {
        get: function () {
          return storage;
        },
        configurable: true,
        enumerable: true,
      });
    } catch (error) {
      /* the browser's own stays */
    }
  };
  give('localStorage', make('local', contents.local));
  give('sessionStorage', make('session', contents.session));
}
