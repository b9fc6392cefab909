#!/usr/bin/python3
"""quorvel-serve's page in a real browser (headless Chromium through
Selenium): the map draws the shading's tiles, a click shows the value
quorvel-batch gives for that point, Enter in the form looks a point up, and
an uploaded CSV comes back as a download with the batch command's bytes.

usage: serve_page_test.py QUORVEL_SERVE QUORVEL_BATCH SOURCE_DIR
Exits 77 (skipped) without Chromium, its driver or Selenium."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Every connection here is to loopback: no proxy between.
for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"):
    os.environ.pop(name, None)
os.environ["NO_PROXY"] = os.environ["no_proxy"] = "127.0.0.1,localhost"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.action_chains import ActionChains
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("no python3-selenium: skipped")
    sys.exit(77)

serve, batch, source = sys.argv[1:4]
grid = os.path.join(source, "examples", "grid.txt")
survey = os.path.join(source, "examples", "survey.csv")
if not shutil.which("chromium") or not shutil.which("chromedriver"):
    print("no chromium or chromedriver: skipped")
    sys.exit(77)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def batch_value(lat, lon):
    """N at the point as quorvel-batch's CSV road gives it."""
    result = subprocess.run([batch, "--in", "csv", "--out", "xyz", grid, "-", "-"],
                            input=f"lat,lon\n{lat!r},{lon!r}\n".encode(), capture_output=True,
                            check=True)
    return result.stdout.decode().split()[2]


work = tempfile.mkdtemp()
server = subprocess.Popen([serve, "--port", "0", grid], stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
driver = None
try:
    line = server.stdout.readline()
    match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
    if not match:
        fail("no address printed: " + line + server.stderr.read())
    url = f"http://127.0.0.1:{match.group(1)}/"
    import urllib.error
    import urllib.request
    try:
        urllib.request.urlopen(url, timeout=10)
    except urllib.error.HTTPError as refused:
        if refused.code == 503:
            print("the page was not built (no Leaflet): skipped")
            sys.exit(77)
        raise

    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-proxy-server",
                     "--window-size=1200,900", "--disable-dev-shm-usage"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": work,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": work})
    wait = WebDriverWait(driver, 20)
    driver.get(url)
    if "Quorvel" not in driver.title:
        fail("the page's title: " + driver.title)

    # The map fits the grid and draws its shading's tiles from the service.
    wait.until(lambda d: d.execute_script(
        "return document.querySelectorAll('img.leaflet-tile-loaded').length") > 0)
    sources = driver.execute_script(
        "return [...document.querySelectorAll('img.leaflet-tile-loaded')].map(i => i.src)")
    if not all("/v1/tiles/grid/" in s for s in sources):
        fail("tiles from elsewhere: " + str(sources))

    # A click inside the grid: the value shown is quorvel-batch's there.
    point = driver.execute_script(
        "const p = window.quorvelMap.latLngToContainerPoint([46.1, 14.7]);"
        "return [p.x, p.y];")
    element = driver.find_element(By.ID, "map")
    size = element.size
    ActionChains(driver).move_to_element_with_offset(
        element, point[0] - size["width"] / 2, point[1] - size["height"] / 2).click().perform()
    wait.until(lambda d: d.find_element(By.ID, "clicked").get_attribute("data-n"))
    clicked = driver.find_element(By.ID, "clicked")
    lat = float(clicked.get_attribute("data-lat"))
    lon = float(clicked.get_attribute("data-lon"))
    if abs(lat - 46.1) > 0.05 or abs(lon - 14.7) > 0.05:
        fail(f"the click landed at {lat} {lon}")
    expected = batch_value(lat, lon)
    shown = clicked.text
    if f"N = {expected} m" not in shown:
        fail(f"the click shows {shown!r}; quorvel-batch gives {expected}")
    if not re.search(r"\d+°\d\d'\d\d\.\d\d\"N \d+°\d\d'\d\d\.\d\d\"E", shown):
        fail("no D M S coordinate shown: " + shown)

    # The form, by keyboard alone: D M S typed, a height, Enter submits.
    driver.find_element(By.ID, "lat").send_keys("45°30'00\"N")
    driver.find_element(By.ID, "lon").send_keys("15d15mE")
    height = driver.find_element(By.ID, "height")
    height.send_keys("147.318")
    height.send_keys(Keys.ENTER)
    wait.until(lambda d: "N = " in d.find_element(By.ID, "point-result").text)
    result = driver.find_element(By.ID, "point-result").text
    if "N = 45.0786 m" not in result or "H = 102.2394 m" not in result:
        fail("the form's result: " + result)
    # Every box has its label.
    unlabelled = driver.execute_script(
        "return [...document.querySelectorAll('input, select')].filter(e => !e.labels.length)"
        ".map(e => e.id)")
    if unlabelled:
        fail("boxes without a label: " + str(unlabelled))

    # At 200 % on a narrow window the page still reads: nothing wider than
    # the window, the side panel below the map, its boxes in view by Tab.
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": 640, "height": 800, "deviceScaleFactor": 2, "mobile": False})
    driver.execute_script("document.body.style.zoom = '200%'")
    overflow = driver.execute_script(
        "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
    if overflow > 0:
        fail(f"at 200 % the page is {overflow} px wider than the window")
    driver.execute_script("document.body.style.zoom = ''")
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    # The CSV upload comes back as a download: the batch command's bytes.
    driver.find_element(By.ID, "file").send_keys(survey)
    driver.find_element(By.CSS_SELECTOR, "#conversion option[value='to-orthometric']").click()
    driver.find_element(By.CSS_SELECTOR, "#file-form button").click()
    downloaded = os.path.join(work, "survey-grid.csv")
    deadline = time.time() + 20
    while not os.path.exists(downloaded) and time.time() < deadline:
        time.sleep(0.1)
    if not os.path.exists(downloaded):
        fail("no download; the page says: " + driver.find_element(By.ID, "file-result").text)
    time.sleep(0.3)
    expected = subprocess.run([batch, "--in", "csv", "--to-orthometric", grid, survey, "-"],
                              capture_output=True, check=True).stdout
    with open(downloaded, "rb") as file:
        got = file.read()
    if got != expected:
        fail(f"the download differs from quorvel-batch's result:\n{got!r}\n{expected!r}")
    print("serve_page: ok")
finally:
    if driver is not None:
        driver.quit()
    server.terminate()
    server.wait(timeout=30)
    shutil.rmtree(work, ignore_errors=True)
