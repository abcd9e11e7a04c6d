#!/usr/bin/env node
// The interop tests' counterpart: a plain Socket.IO 2.x server from npm, with a few answers of the
// game's protocol and a log that the tests read.
//
//   node peer.js [--port N] [--ping-interval MS] [--ping-timeout MS]
//
// Standard output, one line each:
//   listening PORT                                      ready (port 0 picks a free one)
//   {"connect":SID,"t":MS}                              a client's namespace connection
//   {"disconnect":SID,"reason":TEXT,"t":MS}
//   {"ping":SID,"t":MS}                                 an Engine.IO ping from the client
//   {"event":NAME,"data":ARG,"raw":PACKET,"sid":SID,"t":MS}
//                                                       an event received; "data" is left out when the
//                                                       event has no argument; "raw" is the Socket.IO
//                                                       packet exactly as it came off the wire
//   {"sent":NAME,"json":TEXT,"t":MS}                    an event this server emitted, TEXT its argument
//                                                       as serialized ("" for none)
//   {"acked":NAME,"json":TEXT,"sid":SID,"t":MS}         an acknowledgement this server answered, TEXT
//                                                       the JSON array of its arguments
//   {"command":LINE,"t":MS}                             a command from standard input, carried out
// t is the wall clock in milliseconds, so lines of a restarted peer compare with the old ones.
//
// Standard input, one command a line:
//   close-all           disconnect every client from the server's side
//   emit NAME [JSON]    emit NAME to every client, with JSON as its argument when given
//   delay NAME MS       hold answers to NAME (its reply event or its acknowledgement) for MS
//   stop                close the server and exit (so does the end of standard input)
'use strict';

const readline = require('readline');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  if (i < 0 || i + 1 >= process.argv.length) return fallback;
  const value = Number(process.argv[i + 1]);
  if (!Number.isInteger(value) || value < 0) {
    process.stderr.write(`peer: ${name} wants a whole number\n`);
    process.exit(2);
  }
  return value;
}

const port = option('--port', 0);
const pingInterval = option('--ping-interval', 25000);
const pingTimeout = option('--ping-timeout', 5000);

const delays = new Map();  // event name -> milliseconds

function log(record) {
  record.t = Date.now();
  process.stdout.write(JSON.stringify(record) + '\n');
}

function later(name, fn) {
  const ms = delays.get(name) || 0;
  if (ms > 0) setTimeout(fn, ms); else fn();
}

function emitTo(target, name, arg) {
  if (arg === undefined) target.emit(name); else target.emit(name, arg);
  log({ sent: name, json: arg === undefined ? '' : JSON.stringify(arg) });
}

// A restarted peer may find its old port briefly held; try again for a moment before giving up.
function listen(attemptsLeft) {
  const io = require('socket.io')({ serveClient: false });
  const http = require('http').createServer((req, res) => {
    res.writeHead(404);
    res.end();
  });
  http.once('error', (err) => {
    if (err.code === 'EADDRINUSE' && attemptsLeft > 0) {
      setTimeout(() => listen(attemptsLeft - 1), 100);
      return;
    }
    process.stderr.write(`peer: ${err.message}\n`);
    process.exit(1);
  });
  http.listen(port, '127.0.0.1', () => {
    io.attach(http, { pingInterval, pingTimeout });
    serve(io);
    process.stdout.write(`listening ${http.address().port}\n`);
  });
}

function serve(io) {
  io.on('connection', (socket) => {
    const sid = socket.id;
    log({ connect: sid });

    // Raw event packets in arrival order; the middleware below takes them in the same order, so
    // each logged event carries the exact text the client wrote.
    const raw = [];
    socket.conn.on('packet', (packet) => {
      if (packet.type === 'ping') log({ ping: sid });
      else if (packet.type === 'message' && typeof packet.data === 'string' && packet.data[0] === '2') {
        raw.push(packet.data);
      }
    });

    socket.use((packet, next) => {
      const [name, arg] = packet;
      const record = { event: name };
      if (arg !== undefined && typeof arg !== 'function') record.data = arg;
      record.raw = raw.shift();
      record.sid = sid;
      log(record);
      next();
    });

    socket.on('disconnect', (reason) => log({ disconnect: sid, reason: reason || 'server close' }));

    socket.on('ContinueSockets', () => later('ContinueSockets', () => emitTo(socket, 'ContinueSockets', {})));

    for (const name of ['test-event2', 'test-event3']) {
      socket.on(name, (...args) => {
        const ack = args[args.length - 1];
        if (typeof ack !== 'function') return;
        const data = typeof args[0] === 'function' ? null : args[0];
        const reply = { ack: name, got: data };
        later(name, () => {
          ack(reply);
          log({ acked: name, json: JSON.stringify([reply]), sid });
        });
      });
    }

    emitTo(socket, 'test-event', { hello: 'client', n: 1 });
  });

  readline.createInterface({ input: process.stdin }).on('line', (line) => {
    if (line.trim() === '') return;
    const words = line.trim().split(/\s+/);
    const command = words[0];
    const emit = /^emit\s+(\S+)\s*(.*)$/.exec(line.trim());
    if (command === 'close-all') {
      for (const socket of Object.values(io.sockets.sockets)) socket.disconnect(true);
    } else if (emit) {
      let arg;
      try {
        arg = emit[2] === '' ? undefined : JSON.parse(emit[2]);
      } catch (err) {
        process.stderr.write(`peer: emit: ${err.message}\n`);
        return;
      }
      emitTo(io, emit[1], arg);
    } else if (command === 'delay' && words.length === 3 && /^\d+$/.test(words[2])) {
      delays.set(words[1], Number(words[2]));
    } else if (command === 'stop') {
      stop(io);
      return;
    } else {
      process.stderr.write(`peer: unknown command: ${line}\n`);
      return;
    }
    log({ command: line });
  }).on('close', () => stop(io));  // the test that started us is gone
}

function stop(io) {
  io.close();
  // io.close() waits for idle keep-alive sockets; the tests want the port free now.
  setTimeout(() => process.exit(0), 50);
}

listen(50);
