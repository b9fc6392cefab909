// The page of quorvel-serve: a map of a grid with its shading tiles, the
// value at a clicked point, one point typed in, and a CSV file converted.
// Everything comes from the service itself.
(function () {
  'use strict';
  const $ = (id) => document.getElementById(id);
  let token = sessionStorage.getItem('quorvel-token') || '';
  let grids = [];
  let shading = null;
  let marker = null;

  function headers() {
    return token ? { Authorization: 'Bearer ' + token } : {};
  }

  // A coordinate as degrees, minutes and seconds with its hemisphere.
  function dms(value, positive, negative) {
    const sign = value < 0 ? negative : positive;
    let seconds = Math.round(Math.abs(value) * 3600 * 100) / 100;
    const degrees = Math.floor(seconds / 3600);
    seconds -= degrees * 3600;
    const minutes = Math.floor(seconds / 60);
    seconds -= minutes * 60;
    return degrees + '°' + String(minutes).padStart(2, '0') + "'" +
      seconds.toFixed(2).padStart(5, '0') + '"' + sign;
  }

  async function api(path) {
    const response = await fetch(path, { headers: headers() });
    const body = await response.json();
    if (response.status === 401) askToken();
    if (!response.ok) throw new Error(body.error || response.statusText);
    return body;
  }

  function askToken() {
    $('token-box').hidden = false;
  }

  function gridName() { return $('grid').value; }
  function method() { return $('method').value; }

  function valueText(body) {
    if (body.N === null) return 'N: none (' + body.reason + ')';
    let text = 'N = ' + body.N.toFixed(4) + ' m';
    if ('H' in body && 'h' in body && body.N !== null) {
      text += '\nh = ' + Number(body.h).toFixed(3) + ' m, H = ' + Number(body.H).toFixed(4) + ' m';
    }
    return text;
  }

  function showShading() {
    if (shading) map.removeLayer(shading);
    const query = '?method=' + method() + (token ? '&token=' + encodeURIComponent(token) : '');
    shading = L.tileLayer('v1/tiles/' + encodeURIComponent(gridName()) + '/{z}/{x}/{y}.png' + query, {
      tileSize: 256, opacity: 0.85, maxZoom: 18,
      attribution: 'grid ' + gridName() + ' by quorvel-serve'
    }).addTo(map);
    const g = grids.find((x) => x.name === gridName());
    if (g) map.fitBounds([[g.south, g.west], [g.north, g.east]]);
  }

  // Leaflet's plate carree: its tiles are the service's.
  const map = L.map('map', { crs: L.CRS.EPSG4326, center: [0, 0], zoom: 1, keyboard: true });
  // For the console and the browser test: the map, and the point clicked.
  window.quorvelMap = map;

  map.on('click', async (event) => {
    const lat = event.latlng.lat, lon = event.latlng.lng;
    const where = dms(lat, 'N', 'S') + ' ' + dms(lon, 'E', 'W');
    if (marker) map.removeLayer(marker);
    marker = L.circleMarker(event.latlng, { radius: 6, color: '#d00' }).addTo(map);
    try {
      const body = await api('v1/value?grid=' + encodeURIComponent(gridName()) + '&lat=' + lat +
                             '&lon=' + lon + '&method=' + method());
      $('clicked').textContent = where + '\n' + valueText(body);
      $('clicked').dataset.lat = String(lat);
      $('clicked').dataset.lon = String(lon);
      $('clicked').dataset.n = body.N === null ? '' : String(body.N);
    } catch (failure) {
      $('clicked').textContent = where + '\n' + failure.message;
    }
  });

  $('point-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const out = $('point-result');
    out.className = '';
    let query = 'v1/value?grid=' + encodeURIComponent(gridName()) +
      '&lat=' + encodeURIComponent($('lat').value) + '&lon=' + encodeURIComponent($('lon').value) +
      '&method=' + method();
    if ($('height').value.trim() !== '') {
      query += '&' + $('height-kind').value + '=' + encodeURIComponent($('height').value);
    }
    try {
      const body = await api(query);
      out.textContent = dms(body.lat, 'N', 'S') + ' ' + dms(body.lon, 'E', 'W') + '\n' + valueText(body);
    } catch (failure) {
      out.className = 'error';
      out.textContent = failure.message;
    }
  });

  $('file-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const out = $('file-result');
    out.className = '';
    const file = $('file').files[0];
    if (!file) return;
    let query = 'v1/points?grid=' + encodeURIComponent(gridName()) + '&in=csv&method=' + method();
    if ($('conversion').value) query += '&' + $('conversion').value;
    out.textContent = 'Converting ' + file.name + '…';
    const response = await fetch(query, { method: 'POST', headers: headers(), body: file });
    if (!response.ok) {
      const body = await response.json();
      out.className = 'error';
      out.textContent = file.name + ': ' + body.error;
      return;
    }
    const result = await response.blob();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(result);
    link.download = file.name.replace(/\.csv$/i, '') + '-' + gridName() + '.csv';
    document.body.appendChild(link);
    link.click();
    link.remove();
    out.textContent = file.name + ': ' + response.headers.get('X-Quorvel-Rows') + ' rows, ' +
      response.headers.get('X-Quorvel-Outside') + ' without a value; saved as ' + link.download;
  });

  $('grid').addEventListener('change', showShading);
  $('method').addEventListener('change', showShading);
  $('token').addEventListener('change', () => {
    token = $('token').value.trim();
    sessionStorage.setItem('quorvel-token', token);
    start();
  });

  async function start() {
    try {
      grids = await api('v1/grids');
    } catch (failure) {
      $('clicked').textContent = failure.message;
      return;
    }
    $('grid').replaceChildren(...grids.map((g) => new Option(g.name + ' (' + g.format + ')', g.name)));
    showShading();
  }
  start();
})();
