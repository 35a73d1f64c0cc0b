// SPDX-License-Identifier: MIT
// The service worker (sw.js) that keeps the site in the browser, registered once the page has
// loaded, so that its own fetches never wait on the worker's.
if ('serviceWorker' in navigator) {
  const register = () => navigator.serviceWorker.register('sw.js').catch(() => {
    /* no worker here (a private window may refuse one): the page runs, only not offline */
  });
  if (document.readyState === 'complete') register();
  else window.addEventListener('load', register, {once: true});
}
