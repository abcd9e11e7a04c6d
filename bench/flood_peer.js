#!/usr/bin/env node
// The inbound flood's server: the standard Socket.IO 2.x server from npm (the interop tests'
// install in tests/interop/peer), which answers a client's "Flood" {"count":N} with N events
// "Row" of 51 keys, about 700 bytes each, then one "FloodEnd", and answers each "Echo" with an
// "Echoed" carrying the same argument. It logs nothing per event, so that what the benches time
// is the client alone.
//
//   node flood_peer.js     prints "listening PORT" when ready; ends with its standard input
'use strict';

const path = require('path');
const modules = path.join(__dirname, '..', 'tests', 'interop', 'peer', 'node_modules');
const io = require(path.join(modules, 'socket.io'))({ serveClient: false });
const http = require('http').createServer((req, res) => {
  res.writeHead(404);
  res.end();
});

// 51 keys of numbers, texts and flags, as a tournament row or a match state carries them.
const row = {};
for (let i = 0; i < 51; ++i) {
  const key = 'k' + String(i).padStart(2, '0');
  row[key] = i % 3 === 0 ? 'value-' + i : i % 3 === 1 ? 10000 + i * 37 : i % 2 === 0;
}

http.listen(0, '127.0.0.1', () => {
  io.attach(http, { pingInterval: 25000, pingTimeout: 60000 });
  io.on('connection', (socket) => {
    socket.on('Echo', (arg) => socket.emit('Echoed', arg));
    socket.on('Flood', (ask) => {
      const count = ask && Number.isInteger(ask.count) ? ask.count : 0;
      let sent = 0;
      // In slices, so that the writes go out while the rest is being made.
      const slice = () => {
        for (let i = 0; i < 1000 && sent < count; ++i, ++sent) socket.emit('Row', row);
        if (sent < count) setImmediate(slice);
        else socket.emit('FloodEnd', { count });
      };
      slice();
    });
  });
  process.stdout.write(`listening ${http.address().port} ${JSON.stringify(['Row', row]).length + 2}\n`);
});

process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
