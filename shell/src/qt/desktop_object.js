// The page's desktop object, run before the page's own script:
// invoke(name, args) → Promise of the JSON reply (a rejection carries the message);
// transformCallback(fn) → the number under which native events reach fn;
// the standard Notification interface, over the notification plugin; and word to
// the native side of the page's first paint of content.
(function () {
  "use strict";
  var pending = new Map();
  var callbacks = new Map();
  var queued = [];
  var nextId = 1;
  var channel = null;

  function send(id, name, json) {
    channel.invoke(id, String(name), json);
  }

  // The arguments as JSON text, or null when they have none (a cycle, a BigInt, a function).
  function argumentText(args) {
    try {
      var json = JSON.stringify(args === undefined ? {} : args);
      return typeof json === "string" ? json : null;
    } catch (failure) {
      return null;
    }
  }

  function connect() {
    new QWebChannel(qt.webChannelTransport, function (webChannel) {
      channel = webChannel.objects.quillory;
      channel.reply.connect(function (id, ok, json) {
        var entry = pending.get(id);
        if (!entry) return;
        pending.delete(id);
        (ok ? entry.resolve : entry.reject)(JSON.parse(json));
      });
      channel.deliver.connect(function (callback, json) {
        var fn = callbacks.get(callback);
        if (fn) fn(JSON.parse(json));
      });
      queued.splice(0).forEach(function (call) { send(call[0], call[1], call[2]); });
      if (paintedEarly) channel.report_paint();
    });
  }

  var paintedEarly = false;
  new PerformanceObserver(function (list, observer) {
    if (!list.getEntriesByName("first-contentful-paint").length) return;
    observer.disconnect();
    if (channel) channel.report_paint();
    else paintedEarly = true;
  }).observe({ type: "paint", buffered: true });

  var desktop = Object.freeze({
    invoke: function (name, args) {
      return new Promise(function (resolve, reject) {
        // Turned into text at once, so a call that cannot be sent fails alone and never holds up the queue.
        var json = argumentText(args);
        if (json === null) {
          reject("Invalid command arguments");
          return;
        }
        var id = nextId++;
        pending.set(id, { resolve: resolve, reject: reject });
        if (channel) send(id, name, json);
        else queued.push([id, name, json]);
      });
    },
    transformCallback: function (fn, once) {
      var id = nextId++;
      callbacks.set(id, once ? function (value) { callbacks.delete(id); fn(value); } : fn);
      return id;
    },
    unregisterCallback: function (id) {
      callbacks.delete(id);
    },
  });
  Object.defineProperty(window, "quilloryDesktop", { value: desktop });

  // The page's standard notifications, shown by the desktop's notification service.
  var permission = "default";
  class DesktopNotification extends EventTarget {
    constructor(title, options) {
      super();
      options = options || {};
      this.title = String(title);
      this.body = options.body === undefined ? "" : String(options.body);
      this.onshow = this.onerror = this.onclick = this.onclose = null;
      var self = this;
      var fire = function (type) {
        var event = new Event(type);
        if (typeof self["on" + type] === "function") self["on" + type](event);
        self.dispatchEvent(event);
      };
      desktop
        .invoke("plugin:notification|notify", { options: { title: this.title, body: this.body } })
        .then(function () { fire("show"); }, function () { fire("error"); });
    }
    static get permission() {
      return permission;
    }
    static requestPermission(callback) {
      return desktop.invoke("plugin:notification|request_permission").then(
        function (state) {
          permission = state;
          if (typeof callback === "function") callback(state);
          return state;
        },
        function () { return "denied"; });
    }
    close() {}
  }
  Object.defineProperty(window, "Notification", { value: DesktopNotification, writable: true, configurable: true });

  if (window.qt && window.qt.webChannelTransport) connect();
  else document.addEventListener("DOMContentLoaded", connect, { once: true });
})();
