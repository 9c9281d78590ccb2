// The one way the tests run script in the window: selenium's executeScript and
// executeAsyncScript, made again when WebKitWebDriver alone failed the call.
//
// WebKit's automation script in the web process hands the driver a rejection reason
// that is a string as if it were the script's result, already in JSON; the driver then
// fails the call with "Could not parse script result" (`throw "x"` gives exactly that,
// e2e/tests/script_calls.test.js). A fresh clone's CI met it once under load in a read
// that throws nothing of its own (`return ….textContent` of an element that is always
// there), so the string came from WebKit's side of the call, not from the page. Only
// that message is retried: every other failure is the test's to see.
const UNPARSED_RESULT = 'Could not parse script result';

// How many times a call is made again after that error before it is given up: it was
// seen once in a whole run, so a second try is nearly always enough.
export const SCRIPT_CALL_RETRIES = 3;

export function isUnparsedResult(error) {
  return typeof error?.message === 'string' && error.message.includes(UNPARSED_RESULT);
}

async function retrying(call, retries) {
  for (let attempt = 0; ; attempt++) {
    try {
      return await call();
    } catch (error) {
      if (!isUnparsedResult(error) || attempt >= retries) throw error;
      // Said in the run's output, so a CI log shows whether WebKitWebDriver failed a call.
      console.error(`script call made again after "${UNPARSED_RESULT}" (try ${attempt + 2} of ${retries + 1})`);
    }
  }
}

// Makes the driver's script calls retry that one error. Every test reaches the window
// through the driver that startApp gives, so this covers them all.
export function retryUnparsedResults(driver, retries = SCRIPT_CALL_RETRIES) {
  const run = driver.executeScript.bind(driver);
  const runAsync = driver.executeAsyncScript.bind(driver);
  driver.executeScript = (script, ...args) => retrying(() => run(script, ...args), retries);
  driver.executeAsyncScript = (script, ...args) => retrying(() => runAsync(script, ...args), retries);
  return driver;
}
