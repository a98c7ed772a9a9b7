// The pages in Debian's WebKitGTK (WebKitWebDriver and its MiniBrowser),
// driven by selenium-webdriver under an Xvfb of the test's own: the checks
// every engine passes (checks.mjs).
//
//   scripts/dev/web && (cd tests/web && npm ci && node --test webkit.test.mjs)
import { engineChecks } from './checks.mjs';

engineChecks('webkit');
